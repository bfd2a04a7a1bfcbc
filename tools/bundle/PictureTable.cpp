#include "tools/bundle/PictureTable.h"

#include <cctype>
#include <sstream>
#include <stdexcept>

namespace velto::bundle {
namespace {

[[noreturn]] void Fail(const std::string& file, int line, const std::string& message) {
    throw std::runtime_error(file + ":" + std::to_string(line) + ": " + message);
}

}  // namespace

PictureTable ParsePictureTable(std::istream& in, const std::string& fileName) {
    PictureTable table;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream fields(line.substr(0, line.find('#')));
        PictureSource picture;
        picture.line = number;
        std::string source;
        if (!(fields >> picture.word)) continue;
        if (!(fields >> source))
            Fail(fileName, number, "expected \"WORD emoji:GLYPH|drawing:FILE.svg WHAT IT SHOWS\"");
        if (source.rfind("emoji:", 0) == 0) {
            picture.kind = PictureSource::Kind::Emoji;
            picture.source = source.substr(6);
        } else if (source.rfind("drawing:", 0) == 0) {
            picture.kind = PictureSource::Kind::Drawing;
            picture.source = source.substr(8);
            if (!picture.source.ends_with(".svg") || picture.source.find('/') != std::string::npos)
                Fail(fileName, number,
                     "a drawing is an .svg file beside the table, not \"" + picture.source + "\"");
        } else {
            Fail(fileName, number, "\"" + source + "\" is neither \"emoji:\" nor \"drawing:\"");
        }
        if (picture.source.empty()) Fail(fileName, number, "\"" + source + "\" names nothing");
        std::getline(fields >> std::ws, picture.shows);
        while (!picture.shows.empty() &&
               std::isspace(static_cast<unsigned char>(picture.shows.back())))
            picture.shows.pop_back();
        if (picture.shows.empty())
            Fail(fileName, number, "say what the picture of \"" + picture.word + "\" shows");
        if (table.count(picture.word))
            Fail(fileName, number,
                 "\"" + picture.word + "\" has a line already (line " +
                     std::to_string(table[picture.word].line) + ")");
        // A child names the picture, not the word beside it: one picture for two words ("log"
        // and "wood") has one of them named wrong wherever it is dealt.
        for (const auto& [other, seen] : table)
            if (seen.kind == picture.kind && seen.source == picture.source)
                Fail(fileName, number,
                     "\"" + picture.word + "\" has the picture of \"" + other + "\" (line " +
                         std::to_string(seen.line) + ")");
        std::string word = picture.word;
        table.emplace(word, std::move(picture));
    }
    return table;
}

}  // namespace velto::bundle

#include "tools/bundle/SpeechSources.h"

#include <cctype>
#include <sstream>
#include <stdexcept>

namespace velto::bundle {
namespace {

std::string WithoutComment(const std::string& line) {
    return line.substr(0, line.find('#'));
}

[[noreturn]] void Fail(const std::string& file, int line, const std::string& message) {
    throw std::runtime_error(file + ":" + std::to_string(line) + ": " + message);
}

}  // namespace

std::map<std::string, SoundPhonemes> ParseSoundTable(std::istream& in,
                                                     const std::string& fileName) {
    std::map<std::string, SoundPhonemes> table;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream fields(WithoutComment(line));
        std::string spelling, pure, inWord, extra;
        if (!(fields >> spelling)) continue;
        if (!(fields >> pure >> inWord) || (fields >> extra))
            Fail(fileName, number, "expected \"SPELLING PURE-PHONEMES IN-WORD-PHONEMES\"");
        if (!table.emplace(spelling, SoundPhonemes{pure, inWord}).second)
            Fail(fileName, number, "spelling \"" + spelling + "\" appears twice");
    }
    return table;
}

std::vector<Sentence> ParseSentences(std::istream& in, const std::string& fileName) {
    std::vector<Sentence> sentences;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream fields(WithoutComment(line));
        Sentence sentence;
        if (!(fields >> sentence.key)) continue;
        std::getline(fields >> std::ws, sentence.text);
        while (!sentence.text.empty() &&
               std::isspace(static_cast<unsigned char>(sentence.text.back())))
            sentence.text.pop_back();
        if (sentence.text.empty())
            Fail(fileName, number, "\"" + sentence.key + "\" has no sentence");
        for (const Sentence& s : sentences)
            if (s.key == sentence.key)
                Fail(fileName, number, "\"" + sentence.key + "\" appears twice");
        sentences.push_back(std::move(sentence));
    }
    return sentences;
}

}  // namespace velto::bundle

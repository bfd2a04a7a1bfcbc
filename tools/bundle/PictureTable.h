#pragma once
// The reviewed table of word pictures (assets/pictures/pictures.txt): one line per picture word,
// naming where the picture comes from and what it shows. A word without a line has no picture,
// so a picture a child would name differently is mended by editing or removing its line.

#include <istream>
#include <map>
#include <string>

namespace velto::bundle {

struct PictureSource {
    enum class Kind { Emoji, Drawing };
    std::string word;
    Kind kind = Kind::Emoji;
    std::string source;  // the emoji text, or the drawing's file name beside the table
    std::string shows;   // what a child sees in it, as the reviewer wrote it
    int line = 0;
};

using PictureTable = std::map<std::string, PictureSource>;  // by word

// Lines "WORD emoji:GLYPH|drawing:FILE.svg WHAT IT SHOWS...". Syntax faults throw
// std::runtime_error naming file and line.
PictureTable ParsePictureTable(std::istream& in, const std::string& fileName);

}  // namespace velto::bundle

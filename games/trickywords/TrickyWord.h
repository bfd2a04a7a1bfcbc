#pragma once
// A tricky word of a phase as the word list holds it ("tricky" -> phase -> records): the written
// word, the name of its recording and the letters of its tricky part.

#include <string>
#include <vector>

namespace Games::TrickyWords {

struct TrickyWord {
    std::string text;
    std::string recording;
    // The tricky part: its first letter and its number of letters.
    int trickyAt = 0;
    int trickyLength = 0;

    std::string Before() const;
    std::string Part() const;
    std::string After() const;
};

// The phase's tricky words in list order; none when the list has none or no word list is loaded.
// A record without a word, or whose part lies outside its word, is left out and logged.
std::vector<TrickyWord> TrickyWordsOf(int phase);

}  // namespace Games::TrickyWords

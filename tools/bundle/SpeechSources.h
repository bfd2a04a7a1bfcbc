#pragma once
// The two hand-written speech sources of assets/recordings/: the phoneme table of the sounds
// (sounds.txt) and the spoken sentences (sentences.txt). Syntax faults throw std::runtime_error
// naming file and line.

#include <istream>
#include <map>
#include <string>
#include <vector>

namespace velto::bundle {

struct SoundPhonemes {
    std::string pure;    // espeak phonemes of the sound said alone ("sss")
    std::string inWord;  // espeak phonemes of the sound inside a made-up word ("s")
};

// spelling -> phonemes; lines "SPELLING PURE IN-WORD".
std::map<std::string, SoundPhonemes> ParseSoundTable(std::istream& in, const std::string& fileName);

struct Sentence {
    std::string key;
    std::string text;
};

// Lines "KEY TEXT...", in file order.
std::vector<Sentence> ParseSentences(std::istream& in, const std::string& fileName);

}  // namespace velto::bundle

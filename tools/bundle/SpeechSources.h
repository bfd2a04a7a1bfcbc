#pragma once
// The two hand-written speech sources of assets/recordings/: the table of the sounds
// (sounds.txt), one line per sound with every spelling that makes it, and the spoken sentences
// (sentences.txt). Syntax faults throw std::runtime_error naming file and line.

#include <istream>
#include <map>
#include <string>
#include <vector>

namespace velto::bundle {

struct SoundPhonemes {
    std::string name;                    // the sound's name; its recording is "sound-" + name
    std::string pure;                    // espeak phonemes of the sound said alone ("s")
    std::string inWord;                  // espeak phonemes of the sound inside a made-up word ("s")
    std::vector<std::string> spellings;  // every spelling that makes it ("c", "k", "ck")
    // Spellings that make this sound only in some words, each such word saying so ("s=z" in
    // "pins"): the s of "sun" is still the sound "s".
    std::vector<std::string> also;
    bool hold = false;  // a sound that can be held: stretched to be heard long enough
    double keep = 0;    // seconds of the said sound kept (a stop's vowel cut short), 0 for all
    bool stop = false;  // a voiced stop: its burst is kept alone, its vowel cut where it begins
    int line = 0;
};

class SoundTable {
  public:
    // Lines "NAME PURE IN-WORD SPELLING... [hold] [keep:SECONDS] [stop] [also:SPELLING,...]".
    static SoundTable Parse(std::istream& in, const std::string& fileName);

    const std::map<std::string, SoundPhonemes>& Sounds() const { return sounds_; }
    const SoundPhonemes* Find(const std::string& name) const;

    // The sound a spelling makes. `choices` (spelling -> sound name) settles a spelling that
    // makes more than one sound; throws std::runtime_error when the spelling is not in the table
    // or is left unsettled.
    const SoundPhonemes& SoundOf(const std::string& spelling,
                                 const std::map<std::string, std::string>& choices) const;

    // The sound a spelling is heard as in one word: `heard` names it when the word says the
    // spelling otherwise than its phase does ("s" of "pins" is "z"), else SoundOf.
    const SoundPhonemes& SoundHeard(const std::string& spelling, const std::string& heard,
                                    const std::map<std::string, std::string>& choices) const;

    // Names of the sounds a spelling may make, in table order.
    std::vector<std::string> SoundsOf(const std::string& spelling) const;

  private:
    std::map<std::string, SoundPhonemes> sounds_;
    std::map<std::string, std::vector<std::string>> bySpelling_;
};

struct Sentence {
    std::string key;
    std::string text;
};

// Lines "KEY TEXT...", in file order.
std::vector<Sentence> ParseSentences(std::istream& in, const std::string& fileName);

}  // namespace velto::bundle

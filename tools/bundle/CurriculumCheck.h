#pragma once
// What a phonics lead checks in the curriculum before it reaches a child: every word of a button
// is decodable with the spellings taught so far, and every alien word is made of the phase's
// spellings and sounds like no real word. The bundle builder refuses the curriculum on any
// refusal and prints the report.

#include <map>
#include <string>
#include <vector>

#include "tools/bundle/Curriculum.h"
#include "tools/bundle/PictureTable.h"
#include "tools/bundle/SpeechSources.h"

namespace velto::bundle {

// Pronunciations of real words (a British English word list and names children know), in
// espeak-ng phonemes as its en-gb voice says them: normalised phonemes -> the word.
class PhonemeDictionary {
  public:
    // Lines "WORD<tab>PHONEMES" as `velto_bundle_tool phonemise` writes them.
    static PhonemeDictionary Parse(std::istream& in);
    void Add(const std::string& word, const std::string& espeakPhonemes);

    // The real word that sounds like these phonemes, or empty.
    std::string WordSaying(const std::vector<std::string>& phonemes) const;
    // True when some real word starts with these two phonemes.
    bool StartsAWord(const std::string& first, const std::string& second) const;
    size_t size() const { return words_.size(); }

  private:
    std::map<std::string, std::string> words_;  // joined phonemes -> word
    std::map<std::string, int> openings_;       // "first second" -> count
};

// espeak-ng phoneme text cut into phonemes, stress and syllable marks dropped and the spellings
// of one sound made one ("O:" and "O@" are both the vowel of "saw" and "for").
std::vector<std::string> Phonemes(const std::string& espeak);

struct CheckReport {
    // check name -> phase -> refusals, each one line naming phase, button and word
    std::map<std::string, std::map<int, std::vector<std::string>>> refusals;
    // phase -> (sound key, pictured real words) of each button, in canvas order
    std::map<int, std::vector<std::pair<std::string, int>>> pictured;
    // Buttons short of pictures that the source lets through with its reason, one line each.
    std::vector<std::string> letThrough;
    std::string text;  // the counts per phase and the refusals, for the build log
    size_t Count() const;
    // Refusals that stop the build: every check's, a sound short of pictures included.
    size_t Blocking() const;
};

// The names of the checks, as the report prints them.
inline constexpr const char* kUntaughtCheck = "untaught spellings";
inline constexpr const char* kAlienOutsideCheck = "alien word outside the phase's spellings";
inline constexpr const char* kAlienWordCheck = "alien word that sounds like a real word";
inline constexpr const char* kFewPicturesCheck = "sound with fewer than 3 pictured words";

// The least pictured words of a button in phases 2 to 5: the picture games deal three.
inline constexpr int kLeastPictures = 3;

CheckReport CheckCurriculum(const Curriculum& curriculum, const SoundTable& sounds,
                            const PictureTable& pictures, const PhonemeDictionary& dictionary);

}  // namespace velto::bundle

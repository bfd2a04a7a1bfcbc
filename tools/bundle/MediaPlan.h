#pragma once
// What the bundle needs made from the curriculum: one recording per word, sound spelling and
// sentence, and one picture per picture word. The plan is written as tab-separated manifests
// that the synthesis, drawing and packing steps read.

#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tools/bundle/Curriculum.h"
#include "tools/bundle/SpeechSources.h"

namespace velto::bundle {

enum class Voice { Word, Sound, Sentence };

struct Recording {
    std::string name;  // asset name
    Voice voice = Voice::Word;
    std::string input;  // espeak input: plain text or "[[phonemes]]"
};

struct Picture {
    std::string word;   // asset name
    std::string emoji;  // the glyph to draw
};

struct MediaPlan {
    std::vector<Recording> recordings;  // sorted by name
    std::vector<Picture> pictures;      // sorted by word
};

// Throws std::runtime_error listing every problem (missing phonemes, clashing inputs, names that
// cannot be file names).
MediaPlan PlanMedia(const Curriculum& curriculum,
                    const std::map<std::string, SoundPhonemes>& sounds,
                    const std::vector<Sentence>& sentences);

// Asset names become file names in the bundle and on disk.
bool IsSafeAssetName(const std::string& name);

void WriteRecordings(std::ostream& out, const std::vector<Recording>& recordings);
std::vector<Recording> ReadRecordings(std::istream& in, const std::string& fileName);
void WritePictures(std::ostream& out, const std::vector<Picture>& pictures);
std::vector<Picture> ReadPictures(std::istream& in, const std::string& fileName);

}  // namespace velto::bundle

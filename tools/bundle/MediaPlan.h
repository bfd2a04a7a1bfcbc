#pragma once
// What the bundle needs made from the curriculum: one recording per word, sound and sentence,
// and one picture per picture word. The plan is written as tab-separated manifests that the
// synthesis, drawing and packing steps read.

#include <filesystem>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tools/bundle/Curriculum.h"
#include "tools/bundle/PictureTable.h"
#include "tools/bundle/SpeechSources.h"

namespace velto::bundle {

enum class Voice { Word, Sound, Sentence };

struct Recording {
    std::string name;  // asset name
    Voice voice = Voice::Word;
    std::string input;  // espeak input: plain text or "[[phonemes]]"
    bool hold = false;  // sounds only: stretched to be heard long enough
    double keep = 0;    // sounds only: seconds kept of what espeak says, 0 for all
    bool stop = false;  // sounds only: a voiced stop, cut to its burst
};

struct Picture {
    std::string word;  // asset name
    PictureSource::Kind kind = PictureSource::Kind::Emoji;
    std::string source;  // the glyph to draw, or the path of the drawing
};

struct MediaPlan {
    std::vector<Recording> recordings;  // sorted by name
    std::vector<Picture> pictures;      // sorted by word
};

// Throws std::runtime_error listing every problem (sounds missing from the table, clashing
// inputs, names that cannot be file names, pictures of words the curriculum does not hold).
// Drawings are found in `drawingsDir`.
MediaPlan PlanMedia(const Curriculum& curriculum, const SoundTable& sounds,
                    const PictureTable& pictures, const std::filesystem::path& drawingsDir,
                    const std::vector<Sentence>& sentences);

// Asset names become file names in the bundle and on disk.
bool IsSafeAssetName(const std::string& name);

void WriteRecordings(std::ostream& out, const std::vector<Recording>& recordings);
std::vector<Recording> ReadRecordings(std::istream& in, const std::string& fileName);
void WritePictures(std::ostream& out, const std::vector<Picture>& pictures);
std::vector<Picture> ReadPictures(std::istream& in, const std::string& fileName);

}  // namespace velto::bundle

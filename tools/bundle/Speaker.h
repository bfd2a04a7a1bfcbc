#pragma once
// Synthesises recordings with espeak-ng and encodes them as Ogg Vorbis with sox, several at a
// time. A recording is made again only when what it says (or how) has changed since the last run.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/bundle/MediaPlan.h"

namespace velto::bundle {

struct SpeakResult {
    int made = 0;
    int kept = 0;
    std::vector<std::string> errors;
};

// Writes <outDir>/<name>.ogg for every recording, beside a <name>.said note of its input.
SpeakResult SpeakAll(const std::vector<Recording>& recordings, const std::filesystem::path& outDir,
                     unsigned jobs);

}  // namespace velto::bundle

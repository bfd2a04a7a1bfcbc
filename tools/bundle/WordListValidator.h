#pragma once
// Checks a word list against the phase canvases and the contents of the asset bundle before the
// bundle is written. Each problem is one message naming the phase, sound, word and field.

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace velto::bundle {

struct BundleContents {
    std::set<std::string> audio;   // recording names
    std::set<std::string> images;  // picture names
};

// `phaseSounds` is the canvas table: phase -> button object name (its sound key) -> recording.
std::vector<std::string> ValidateWordList(const nlohmann::ordered_json& wordList,
                                          const nlohmann::ordered_json& phaseSounds,
                                          const BundleContents& bundle);

}  // namespace velto::bundle

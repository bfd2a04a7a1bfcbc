#pragma once
// Checks a word list against the phase canvases and the contents of the asset bundle before the
// bundle is written. Each problem is one message naming the phase, sound, word and field.

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/bundle/AudioLevels.h"

namespace velto::bundle {

struct BundleContents {
    std::set<std::string> audio;   // recording names
    std::set<std::string> images;  // picture names
    // What each recording says (its synthesis input): two names saying one thing are one sound.
    std::map<std::string, std::string> says;
    // Levels measured from the decoded recordings; a recording without an entry is not checked.
    std::map<std::string, AudioLevels> levels;
    std::set<std::string> realRecordings;  // recordings taken from the voice folder
    // (spelling, sound recording) of each spelling a sound makes only in some words, as the
    // sound table's "also:" gives them: "oo" is heard as "sound-uu" in "book".
    std::set<std::pair<std::string, std::string>> alsoHeard;
};

// Besides the shape of the list, refuses a recording a child cannot hear, two buttons of one
// phase that make one sound under two recording names, and a word whose spelling of a button's
// sound is heard from another recording than the button's.
// `phaseSounds` is the canvas table: phase -> button object name (its sound key) -> recording.
std::vector<std::string> ValidateWordList(const nlohmann::ordered_json& wordList,
                                          const nlohmann::ordered_json& phaseSounds,
                                          const BundleContents& bundle);

}  // namespace velto::bundle

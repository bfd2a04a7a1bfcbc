#pragma once
// Turns the curriculum into the two documents the game reads: the word list of the asset bundle
// and the built-in "phaseSounds" table of the phase canvases.

#include <nlohmann/json.hpp>

#include "tools/bundle/Curriculum.h"

namespace velto::bundle {

// {"stages": {"1": {"s": {"word": [...], "alien": [...]}, ...}, ...}}
nlohmann::ordered_json BuildWordList(const Curriculum& curriculum);

// {"1": {"s": "sound-s", ...}, ...}: a button's object name is its sound key, and its sound is
// the recording of its first spelling.
nlohmann::ordered_json BuildPhaseSounds(const Curriculum& curriculum);

}  // namespace velto::bundle

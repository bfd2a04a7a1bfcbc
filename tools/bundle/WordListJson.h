#pragma once
// Turns the curriculum into the two documents the game reads: the word list of the asset bundle
// and the built-in "phaseSounds" table of the phase canvases.

#include <nlohmann/json.hpp>

#include "tools/bundle/Curriculum.h"
#include "tools/bundle/PictureTable.h"
#include "tools/bundle/SpeechSources.h"

namespace velto::bundle {

// {"stages": {"1": {"s": {"word": [...], "alien": [...]}, ...}, ...}}. A word's "sounds_audio"
// names the recording of the sound each spelling makes in the word's phase; "has_image" is true
// for a real word with a line in the picture table. Throws std::runtime_error for a spelling
// the sound table cannot place.
nlohmann::ordered_json BuildWordList(const Curriculum& curriculum, const SoundTable& sounds,
                                     const PictureTable& pictures);

// {"1": {"s": "sound-s", ...}, ...}: a button's object name is its sound key, and its sound is
// the recording of the sound its first spelling makes in the button, so that buttons of one
// sound ("c-k" and "ck") share one recording.
nlohmann::ordered_json BuildPhaseSounds(const Curriculum& curriculum, const SoundTable& sounds);

}  // namespace velto::bundle

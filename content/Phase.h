#pragma once
// A pupil's progress in one phase, as the web service reports it, with one progress Sound per sound
// key of the phase.

#include <map>
#include <string>

#include "content/ProgressSound.h"
#include "engine/json/JsonNode.h"

class Phase {
  public:
    // id 0, no sounds.
    Phase() = default;
    // Throws engine::InvalidCast when an element of "sounds" is not an object and
    // std::invalid_argument when two elements carry the same "key".
    explicit Phase(const engine::JsonNode& data);

    int id = 0;
    std::map<std::string, Sound> sounds;

    // Never fails: an unknown key is added first with 0 percent, so the record grows.
    Sound& GetSound(const std::string& sound);
};

#include "content/ProgressSound.h"

Sound::Sound(const std::string& soundname) {
    (void)soundname;
}

Sound::Sound(const engine::JsonNode& data)
    : percentage(data["percentage"]["value"].AsFloat() * 100) {}

#include "content/ProgressSound.h"

Sound::Sound(const std::string& soundname) {
    (void)soundname;
}

namespace {
// The value's text parsed as a number: a boolean's text ("true") does not parse, so it is 0.
float LenientFloat(const engine::JsonNode& value) {
    return value.IsBool() ? 0.0f : value.AsFloat();
}
}  // namespace

Sound::Sound(const engine::JsonNode& data)
    : percentage(LenientFloat(data["percentage"]["value"]) * 100) {}

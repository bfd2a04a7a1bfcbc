#include "content/Phase.h"

#include <stdexcept>

#include "engine/core/Errors.h"

namespace {
// The value's text parsed as a number: a boolean's text ("true") does not parse, so it is 0.
int LenientInt(const engine::JsonNode& value) {
    return value.IsBool() ? 0 : value.AsInt();
}
}  // namespace

Phase::Phase(const engine::JsonNode& data) : id(LenientInt(data["id"])) {
    for (const engine::JsonNode& element : data["sounds"]) {
        if (!element.IsObject()) throw engine::InvalidCast();
        std::string key = element["key"].AsString();
        if (!sounds.emplace(key, Sound(element)).second)
            throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                        key);
    }
}

Sound& Phase::GetSound(const std::string& sound) {
    auto it = sounds.find(sound);
    if (it == sounds.end()) it = sounds.emplace(sound, Sound(sound)).first;
    return it->second;
}

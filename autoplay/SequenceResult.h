#pragma once
// What one finished sequence came to, read from its session record.

#include <string>

#include "engine/json/JsonNode.h"

namespace Autoplay {

struct SequenceResult {
    int phase = 0;
    std::string sound;
    bool won = false;
    bool skippedOut = false;
    int xp = 0;
    int games = 0;
    int attempts = 0;
    int right = 0;
    engine::JsonNode record;
};

// Reads a session record leniently: what it lacks counts as nothing.
SequenceResult ReadSequenceResult(const engine::JsonNode& record, bool won, bool skippedOut);

}  // namespace Autoplay

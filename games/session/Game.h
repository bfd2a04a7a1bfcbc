#pragma once
// One mini-game played in a sequence: its name, the sound key, its words and the answers given.

#include <string>
#include <vector>

#include "content/Word.h"
#include "engine/json/JsonNode.h"
#include "games/session/Attempt.h"

namespace Games::Session {

class Game {
  public:
    std::string Name;
    std::string Sound;
    std::vector<WordPtr> Words;
    std::vector<AttemptPtr> Attempts;

    // {"name", "sound", "words": [text...], "attempts": [...]}
    engine::JsonNode ToJson() const;
};

using GamePtr = std::shared_ptr<Game>;

}  // namespace Games::Session

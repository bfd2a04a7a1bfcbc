#pragma once
// One mini-game played in a sequence: its name, the sound key, its words and the answers given.

#include <memory>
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
    // Shared, not copied: SetGameWords hands over the caller's list itself.
    std::shared_ptr<std::vector<WordPtr>> Words = std::make_shared<std::vector<WordPtr>>();
    std::vector<AttemptPtr> Attempts;

    // {"name", "sound", "words": [text...], "attempts": [...]}. Throws engine::NullReference for
    // no word list, or for no word or no attempt in the lists.
    engine::JsonNode ToJson() const;
};

using GamePtr = std::shared_ptr<Game>;

}  // namespace Games::Session

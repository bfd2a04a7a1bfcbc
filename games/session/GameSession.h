#pragma once
// The record of one sequence of mini-games, as it is posted to the web service.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/json/JsonNode.h"
#include "games/session/Attempt.h"
#include "games/session/Game.h"

namespace Games::Session {

class GameSession {
  public:
    std::vector<GamePtr> Games;
    // The game that receives attempts: the last one begun.
    GamePtr ActiveGame;
    int XP = 0;
    std::string Sound = "a";
    int Phase = 0;
    std::string PlayerID = "0";

    float PercentComplete() const { return static_cast<float>(XP) / 15.0f; }

    GamePtr NextGame(const std::string& GameName, const std::string& GameSound);
    // Appends to the active game and returns the same attempt. Throws engine::NullReference
    // before any game has begun.
    AttemptPtr Attempt(AttemptPtr attempt);
    // The same for an attempt handed over by value: the session keeps its own copy.
    AttemptPtr Attempt(const Games::Session::Attempt& attempt) {
        return Attempt(std::make_shared<Games::Session::Attempt>(attempt));
    }
    // The active game's Words becomes this list itself, not a copy. Throws engine::NullReference
    // before any game has begun.
    void SetGameWords(std::shared_ptr<std::vector<WordPtr>> Words);
    // For a caller that holds its words in no shared list: the game gets a list of its own.
    void SetGameWords(std::vector<WordPtr> Words) {
        SetGameWords(std::make_shared<std::vector<WordPtr>>(std::move(Words)));
    }

    engine::JsonNode ToJSON() const;
};

}  // namespace Games::Session

/*
 * Records the games of a session with their answers and turns the record into JSON. NextGame has
 * to come first: Attempt and SetGameWords write to the active game and throw while there is none.
 * ToJSON then works downwards, from the session to each game and from there to each attempt.
 */
#include "games/session/GameSession.h"

#include "engine/core/Errors.h"

namespace Games::Session {

engine::JsonNode Attempt::ToJson() const {
    engine::JsonNode meta = engine::JsonNode::Object();
    for (const auto& [key, value] : MetaData)
        meta.Set(key, value);
    engine::JsonNode json = engine::JsonNode::Object();
    json.Set("success", Success);
    json.Set("meta", meta);
    return json;
}

engine::JsonNode Game::ToJson() const {
    if (!Words) throw engine::NullReference();
    engine::JsonNode words = engine::JsonNode::Array();
    for (const WordPtr& word : *Words) {
        // A null entry stops the whole export with an exception instead of leaving a gap in the
        // list.
        if (!word) throw engine::NullReference();
        words.Add(word->word);
    }
    engine::JsonNode attempts = engine::JsonNode::Array();
    for (const AttemptPtr& attempt : Attempts) {
        if (!attempt) throw engine::NullReference();
        attempts.Add(attempt->ToJson());
    }
    engine::JsonNode json = engine::JsonNode::Object();
    json.Set("name", Name);
    json.Set("sound", Sound);
    json.Set("words", words);
    json.Set("attempts", attempts);
    return json;
}

GamePtr GameSession::NextGame(const std::string& GameName, const std::string& GameSound) {
    auto game = std::make_shared<Game>();
    game->Name = GameName;
    game->Sound = GameSound;
    // The list and ActiveGame share one object, so whatever is later added through ActiveGame
    // appears in ToJSON too.
    Games.push_back(game);
    ActiveGame = game;
    return game;
}

AttemptPtr GameSession::Attempt(AttemptPtr attempt) {
    if (!ActiveGame) throw engine::NullReference();
    // Only the pointer is stored, so a caller that changes the attempt afterwards changes the
    // record as well.
    ActiveGame->Attempts.push_back(attempt);
    return attempt;
}

void GameSession::SetGameWords(std::shared_ptr<std::vector<WordPtr>> Words) {
    if (!ActiveGame) throw engine::NullReference();
    ActiveGame->Words = std::move(Words);
}

engine::JsonNode GameSession::ToJSON() const {
    engine::JsonNode games = engine::JsonNode::Array();
    for (const GamePtr& game : Games)
        games.Add(game->ToJson());
    engine::JsonNode json = engine::JsonNode::Object();
    json.Set("xp", XP);
    // With XP 15 the share is 1.0, equal to its truncated value, and is written as 1. With XP 9 it
    // is 0.6, which truncates to 0, so the fraction is written.
    float percent = PercentComplete();
    // A whole share (0 or a full score) is written "1", not "1.0", as the service has always seen.
    if (percent == static_cast<float>(static_cast<int>(percent)))
        json.Set("percentComplete", static_cast<int>(percent));
    else
        json.Set("percentComplete", percent);
    json.Set("phase", Phase);
    json.Set("sound", Sound);
    json.Set("playerId", PlayerID);
    json.Set("games", games);
    return json;
}

}  // namespace Games::Session

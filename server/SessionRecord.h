#pragma once
// The session record the game posts at the end of a pupil's sequence, read and checked member by
// member before anything is stored. Members the game may add later are not read here but are kept:
// the record is stored whole as well.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace velto::server {

struct AttemptRecord {
    bool success = false;
    // The "meta" object as JSON text.
    std::string meta;
};

struct GameRecord {
    std::string name;
    std::string sound;
    // The "words" array as JSON text.
    std::string words;
    std::vector<AttemptRecord> attempts;
};

struct SessionRecord {
    int xp = 0;
    double percentComplete = 0;
    int phase = 0;
    std::string sound;
    std::string playerId;
    std::vector<GameRecord> games;
};

// Fills out from json; returns an empty text when the record is sound, otherwise what is wrong
// with it (naming the member, never quoting its value).
std::string ReadSessionRecord(const nlohmann::json& json, SessionRecord& out);

// Checks shared by every text the service stores: valid UTF-8 (the JSON reader has checked that),
// no NUL character and at most maxBytes bytes.
bool IsStorableText(const std::string& text, std::size_t maxBytes);

}  // namespace velto::server

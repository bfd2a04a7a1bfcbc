/*
 * Checks a posted session record from the outside in and copies it into plain structs: the
 * record's own members first, then each game, then each attempt of that game. The first problem
 * ends the reading, and its message travels back up through the shared error text. Each level adds
 * its place to the prefix it hands down, so a message can begin "game 0: attempt 2: ". Words and
 * meta are checked piece by piece but kept as JSON text.
 */
#include "server/SessionRecord.h"

namespace velto::server {
namespace {

using nlohmann::json;

// Counted in bytes, not characters: 100 two-byte letters fill it.
constexpr std::size_t kMaxName = 200;

bool ReadText(const json& object, const char* key, std::size_t maxBytes, std::string& out,
              std::string& error, const std::string& where) {
    auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        error = where + "\"" + key + "\" must be a string";
        return false;
    }
    out = found->get<std::string>();
    if (!IsStorableText(out, maxBytes)) {
        error = where + "\"" + key + "\" is too long or holds a NUL character";
        return false;
    }
    return true;
}

// Both bounds are allowed. 3.0 is refused, as JSON reads it as a floating-point number.
bool ReadInt(const json& object, const char* key, int low, int high, int& out, std::string& error) {
    auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) {
        error = std::string("\"") + key + "\" must be a whole number";
        return false;
    }
    // Read as 64 bits and compared before narrowing, so 4294967297 is refused instead of wrapping
    // round to 1.
    auto value = found->get<std::int64_t>();
    if (value < low || value > high) {
        error = std::string("\"") + key + "\" must be from " + std::to_string(low) + " to " +
                std::to_string(high);
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

bool ReadAttempt(const json& attempt, AttemptRecord& out, std::string& error,
                 const std::string& where) {
    if (!attempt.is_object()) {
        error = where + "must be an object";
        return false;
    }
    auto success = attempt.find("success");
    if (success == attempt.end() || !success->is_boolean()) {
        error = where + "\"success\" must be true or false";
        return false;
    }
    out.success = success->get<bool>();
    auto meta = attempt.find("meta");
    if (meta == attempt.end() || !meta->is_object()) {
        error = where + "\"meta\" must be an object";
        return false;
    }
    // Keys may take 200 bytes and values 10000. An empty object passes.
    for (auto& [key, value] : meta->items()) {
        if (!value.is_string() || !IsStorableText(key, kMaxName) ||
            !IsStorableText(value.get<std::string>(), 10000)) {
            error = where + "\"meta\" must hold strings only";
            return false;
        }
    }
    // Written compactly with the keys sorted, so the text can differ from what was posted.
    out.meta = meta->dump();
    return true;
}

bool ReadGame(const json& game, GameRecord& out, std::string& error, const std::string& where) {
    if (!game.is_object()) {
        error = where + "must be an object";
        return false;
    }
    if (!ReadText(game, "name", kMaxName, out.name, error, where) ||
        !ReadText(game, "sound", kMaxName, out.sound, error, where))
        return false;
    auto words = game.find("words");
    if (words == game.end() || !words->is_array()) {
        error = where + "\"words\" must be an array";
        return false;
    }
    // Each word is checked before the array is written out as one text; an empty array passes and
    // is kept as "[]".
    for (const json& word : *words)
        if (!word.is_string() || !IsStorableText(word.get<std::string>(), kMaxName)) {
            error = where + "\"words\" must hold strings only";
            return false;
        }
    out.words = words->dump();
    auto attempts = game.find("attempts");
    if (attempts == game.end() || !attempts->is_array()) {
        error = where + "\"attempts\" must be an array";
        return false;
    }
    // Sized first so that each attempt is filled in place; an empty array leaves no attempts and
    // is accepted.
    out.attempts.resize(attempts->size());
    for (std::size_t i = 0; i < attempts->size(); ++i)
        if (!ReadAttempt((*attempts)[i], out.attempts[i], error,
                         where + "attempt " + std::to_string(i) + ": "))
            return false;
    return true;
}

}  // namespace

// A text of exactly maxBytes passes, and so does an empty one.
bool IsStorableText(const std::string& text, std::size_t maxBytes) {
    return text.size() <= maxBytes && text.find('\0') == std::string::npos;
}

// On a problem out may be partly filled, since members are written as they are read; use it only
// when the returned text is empty.
std::string ReadSessionRecord(const json& record, SessionRecord& out) {
    std::string error;
    if (!record.is_object()) return "the session record must be a JSON object";
    if (!ReadInt(record, "xp", 0, 15, out.xp, error) ||
        !ReadInt(record, "phase", 1, 5, out.phase, error))
        return error;
    auto percent = record.find("percentComplete");
    if (percent == record.end() || !percent->is_number())
        return "\"percentComplete\" must be a number";
    out.percentComplete = percent->get<double>();
    // Asking for "not inside the range" also refuses NaN, which would slip through a test for
    // below 0 or above 1. Half a sequence is 0.5, not 50.
    if (!(out.percentComplete >= 0 && out.percentComplete <= 1))
        return "\"percentComplete\" must be from 0 to 1";
    // The record's own members need no place in their messages, hence the empty prefix. The player
    // id is checked only as text here; PupilOfDevice turns it into a number and looks it up.
    if (!ReadText(record, "sound", kMaxName, out.sound, error, "") ||
        !ReadText(record, "playerId", kMaxName, out.playerId, error, ""))
        return error;
    auto games = record.find("games");
    if (games == record.end() || !games->is_array()) return "\"games\" must be an array";
    out.games.resize(games->size());
    for (std::size_t i = 0; i < games->size(); ++i)
        if (!ReadGame((*games)[i], out.games[i], error, "game " + std::to_string(i) + ": "))
            return error;
    return "";
}

}  // namespace velto::server

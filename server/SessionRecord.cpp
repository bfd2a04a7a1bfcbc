#include "server/SessionRecord.h"

namespace velto::server {
namespace {

using nlohmann::json;

// Counted in bytes, not characters: 100 two-byte letters fill it.
constexpr std::size_t kMaxName = 200;

// Where in the record a member is ("game 2: attempt 0: "), written out only for an error: a sound
// record has dozens of members and no error.
struct Where {
    std::size_t game = 0;
    std::size_t attempt = 0;
    bool inGame = false;
    bool inAttempt = false;

    std::string Text() const {
        std::string text;
        if (inGame) text = "game " + std::to_string(game) + ": ";
        if (inAttempt) text += "attempt " + std::to_string(attempt) + ": ";
        return text;
    }
    Where Attempt(std::size_t index) const { return {game, index, inGame, true}; }
};

bool ReadText(const json& object, const char* key, std::size_t maxBytes, std::string& out,
              std::string& error, const Where& where) {
    auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        error = where.Text() + "\"" + key + "\" must be a string";
        return false;
    }
    out = found->get<std::string>();
    if (!IsStorableText(out, maxBytes)) {
        error = where.Text() + "\"" + key + "\" is too long or holds a NUL character";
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

bool ReadAttempt(const json& attempt, AttemptRecord& out, std::string& error, const Where& where) {
    if (!attempt.is_object()) {
        error = where.Text() + "must be an object";
        return false;
    }
    auto success = attempt.find("success");
    if (success == attempt.end() || !success->is_boolean()) {
        error = where.Text() + "\"success\" must be true or false";
        return false;
    }
    out.success = success->get<bool>();
    auto meta = attempt.find("meta");
    if (meta == attempt.end() || !meta->is_object()) {
        error = where.Text() + "\"meta\" must be an object";
        return false;
    }
    for (auto& [key, value] : meta->items()) {
        if (!value.is_string() || !IsStorableText(key, kMaxName) ||
            !IsStorableText(value.get_ref<const std::string&>(), 10000)) {
            error = where.Text() + "\"meta\" must hold strings only";
            return false;
        }
    }
    out.meta = meta->dump();
    return true;
}

bool ReadGame(const json& game, GameRecord& out, std::string& error, const Where& where) {
    if (!game.is_object()) {
        error = where.Text() + "must be an object";
        return false;
    }
    if (!ReadText(game, "name", kMaxName, out.name, error, where) ||
        !ReadText(game, "sound", kMaxName, out.sound, error, where))
        return false;
    auto words = game.find("words");
    if (words == game.end() || !words->is_array()) {
        error = where.Text() + "\"words\" must be an array";
        return false;
    }
    for (const json& word : *words)
        if (!word.is_string() || !IsStorableText(word.get_ref<const std::string&>(), kMaxName)) {
            error = where.Text() + "\"words\" must hold strings only";
            return false;
        }
    out.words = words->dump();
    auto attempts = game.find("attempts");
    if (attempts == game.end() || !attempts->is_array()) {
        error = where.Text() + "\"attempts\" must be an array";
        return false;
    }
    out.attempts.resize(attempts->size());
    for (std::size_t i = 0; i < attempts->size(); ++i)
        if (!ReadAttempt((*attempts)[i], out.attempts[i], error, where.Attempt(i))) return false;
    return true;
}

}  // namespace

// A text of exactly maxBytes passes, and so does an empty one.
bool IsStorableText(const std::string& text, std::size_t maxBytes) {
    return text.size() <= maxBytes && text.find('\0') == std::string::npos;
}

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
    if (!(out.percentComplete >= 0 && out.percentComplete <= 1))
        return "\"percentComplete\" must be from 0 to 1";
    if (!ReadText(record, "sound", kMaxName, out.sound, error, Where{}) ||
        !ReadText(record, "playerId", kMaxName, out.playerId, error, Where{}))
        return error;
    auto games = record.find("games");
    if (games == record.end() || !games->is_array()) return "\"games\" must be an array";
    out.games.resize(games->size());
    for (std::size_t i = 0; i < games->size(); ++i)
        if (!ReadGame((*games)[i], out.games[i], error, Where{i, 0, true, false})) return error;
    return "";
}

}  // namespace velto::server

#include "server/store/Sessions.h"

#include <algorithm>
#include <utility>

namespace velto::server {
namespace {

// Rows go in with one statement per batch of them rather than one each. Batches have a bounded
// size, so only a few statement shapes are ever prepared.
constexpr std::size_t kBatchRows = 64;

// Each row must hold exactly the given number of values, in the order of the columns in head,
// since placeholders and parameters are matched by position alone. An empty list runs no
// statement.
void InsertRows(Sql& sql, const std::string& head, std::size_t columns,
                const std::vector<SqlParams>& rows) {
    for (std::size_t start = 0; start < rows.size(); start += kBatchRows) {
        // The last batch takes what is left: 130 rows go in as 64, 64 and 2.
        std::size_t count = std::min(kBatchRows, rows.size() - start);
        std::string statement = head + " VALUES ";
        std::string tuple = "(";
        for (std::size_t c = 0; c < columns; ++c)
            tuple += c ? ", ?" : "?";
        tuple += ")";
        SqlParams params;
        params.reserve(count * columns);
        for (std::size_t i = 0; i < count; ++i) {
            // With 5 columns and 2 rows the statement ends in "VALUES (?, ?, ?, ?, ?), (?, ?, ?,
            // ?, ?)".
            statement += i ? ", " + tuple : tuple;
            for (const SqlParam& p : rows[start + i])
                params.push_back(p);
        }
        sql.Query(statement, params);
    }
}

// What a record adds to its pupil's totals for its phase and sound.
struct Tally {
    std::int64_t right = 0;
    std::int64_t attempts = 0;
    // A lost sequence is worth 1 XP and a skipped one 0.
    std::int64_t won = 0;
};

Tally TallyOf(const SessionRecord& r) {
    Tally t;
    for (const GameRecord& game : r.games)
        for (const auto& attempt : game.attempts) {
            ++t.attempts;
            t.right += attempt.success ? 1 : 0;
        }
    t.won = r.xp >= 2 ? 1 : 0;
    return t;
}

constexpr const char* kAddToTotals =
    " ON CONFLICT (pupil_id, phase, sound) DO UPDATE SET "
    "right_answers = pupil_sound_totals.right_answers + excluded.right_answers, "
    "attempts = pupil_sound_totals.attempts + excluded.attempts, "
    "sequences = pupil_sound_totals.sequences + 1, "
    "won = pupil_sound_totals.won + excluded.won, "
    "best_percent = CASE WHEN excluded.best_percent > pupil_sound_totals.best_percent "
    "THEN excluded.best_percent ELSE pupil_sound_totals.best_percent END, "
    "last_played = CASE WHEN excluded.last_played > pupil_sound_totals.last_played "
    "THEN excluded.last_played ELSE pupil_sound_totals.last_played END";

// The pupil's running totals for the record's phase and sound, in the save's own transaction, so
// they always agree with the sessions stored.
void AddToTotals(Sql& sql, std::int64_t pupilId, const SessionRecord& r, std::int64_t now) {
    const Tally t = TallyOf(r);
    static const std::string statement = [] {
        std::string text =
            "INSERT INTO pupil_sound_totals (pupil_id, phase, sound, right_answers, attempts, "
            "sequences, won, best_percent, last_played) VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?)";
        text += kAddToTotals;
        return text;
    }();
    sql.Query(statement, {pupilId, std::int64_t{r.phase}, r.sound, t.right, t.attempts, t.won,
                          r.percentComplete, now});
}

// text as a JSON string. It is valid UTF-8 (it came out of the record's JSON), so only quotes,
// backslashes and control characters need escaping.
void AppendJsonString(std::string& out, const std::string& text) {
    static const char kDigits[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0x0f];
        } else {
            out += c;
        }
    }
    out += '"';
}

// The rows of a record's games and attempts as the two JSON arrays the statement unpacks: each game
// [index, name, sound, words] and each attempt [game, index, success, meta]. Written directly, not
// built as a JSON document first: this runs on a writer lane, for every save.
std::pair<std::string, std::string> GamesAndAttemptsJson(const SessionRecord& r) {
    std::string games = "[";
    std::string attempts = "[";
    for (std::size_t g = 0; g < r.games.size(); ++g) {
        const GameRecord& game = r.games[g];
        if (g) games += ',';
        games += '[' + std::to_string(g) + ',';
        AppendJsonString(games, game.name);
        games += ',';
        AppendJsonString(games, game.sound);
        games += ',';
        AppendJsonString(games, game.words);
        games += ']';
        for (std::size_t a = 0; a < game.attempts.size(); ++a) {
            if (attempts.size() > 1) attempts += ',';
            attempts += '[' + std::to_string(g) + ',' + std::to_string(a) +
                        (game.attempts[a].success ? ",1," : ",0,");
            AppendJsonString(attempts, game.attempts[a].meta);
            attempts += ']';
        }
    }
    games += ']';
    attempts += ']';
    return {std::move(games), std::move(attempts)};
}

// On PostgreSQL the whole save is one statement: the session, its games and attempts (passed as
// JSON arrays, so every record has the same statement) and the totals, each part taking the new
// session's id from the first and adding nothing when the idempotency key was stored before. Each
// statement is a round trip and two wake-ups on either side, which had been most of a save's time.
SaveOutcome SaveInOneStatement(Sql& sql, const SessionToStore& s) {
    const SessionRecord& r = *s.record;
    auto [games, attempts] = GamesAndAttemptsJson(r);
    const Tally t = TallyOf(r);
    SqlParam key = s.idempotencyKey ? SqlParam(*s.idempotencyKey) : SqlParam(nullptr);
    static const std::string statement = [] {
        std::string text =
            "WITH s AS (INSERT INTO sessions (device_id, installation_id, idempotency_key, "
            "pupil_id, phase, sound, xp, percent_complete, record, received_at) VALUES (?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?) ON CONFLICT (installation_id, idempotency_key) DO NOTHING "
            "RETURNING id, pupil_id, phase, sound, percent_complete, received_at), "
            "g AS (INSERT INTO session_games (session_id, game_index, name, sound, words) "
            "SELECT s.id, (e->>0)::integer, e->>1, e->>2, e->>3 FROM s, "
            "json_array_elements(?::json) AS e), "
            "a AS (INSERT INTO session_attempts (session_id, game_index, attempt_index, success, "
            "meta) SELECT s.id, (e->>0)::integer, (e->>1)::integer, (e->>2)::integer, e->>3 "
            "FROM s, json_array_elements(?::json) AS e), "
            "t AS (INSERT INTO pupil_sound_totals (pupil_id, phase, sound, right_answers, "
            "attempts, sequences, won, best_percent, last_played) SELECT s.pupil_id, s.phase, "
            "s.sound, ?::bigint, ?::bigint, 1, ?::bigint, s.percent_complete, s.received_at "
            "FROM s";
        text += kAddToTotals;
        text += ") SELECT id FROM s";
        return text;
    }();
    auto inserted =
        sql.Query(statement, {s.deviceId, s.installationId, key, s.pupilId, std::int64_t{r.phase},
                              r.sound, std::int64_t{r.xp}, r.percentComplete, s.text, s.now,
                              std::move(games), std::move(attempts), t.right, t.attempts, t.won});
    return inserted.empty() ? SaveOutcome::AlreadyStored : SaveOutcome::Stored;
}

}  // namespace

SaveOutcome SaveSession(Sql& sql, const SessionToStore& s) {
    if (sql.Kind() == DatabaseKind::Postgres) return SaveInOneStatement(sql, s);
    const SessionRecord& r = *s.record;
    SqlParam key = s.idempotencyKey ? SqlParam(*s.idempotencyKey) : SqlParam(nullptr);
    auto inserted = sql.Query(
        "INSERT INTO sessions (device_id, installation_id, idempotency_key, pupil_id, phase, "
        "sound, "
        "xp, percent_complete, record, received_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT (installation_id, idempotency_key) DO NOTHING RETURNING id",
        {s.deviceId, s.installationId, key, s.pupilId, std::int64_t{r.phase}, r.sound,
         std::int64_t{r.xp}, r.percentComplete, s.text, s.now});
    if (inserted.empty()) return SaveOutcome::AlreadyStored;
    const std::int64_t id = inserted[0].Int(0);

    std::vector<SqlParams> games;
    std::vector<SqlParams> attempts;
    for (std::size_t g = 0; g < r.games.size(); ++g) {
        const GameRecord& game = r.games[g];
        games.push_back({id, static_cast<std::int64_t>(g), game.name, game.sound, game.words});
        for (std::size_t a = 0; a < game.attempts.size(); ++a)
            attempts.push_back({id, static_cast<std::int64_t>(g), static_cast<std::int64_t>(a),
                                std::int64_t{game.attempts[a].success ? 1 : 0},
                                game.attempts[a].meta});
    }
    InsertRows(sql, "INSERT INTO session_games (session_id, game_index, name, sound, words)", 5,
               games);
    InsertRows(
        sql, "INSERT INTO session_attempts (session_id, game_index, attempt_index, success, meta)",
        5, attempts);
    AddToTotals(sql, s.pupilId, r, s.now);
    return SaveOutcome::Stored;
}

std::vector<SoundProgress> BestProgress(Sql& sql, std::int64_t pupilId) {
    auto rows = sql.Query(
        "SELECT phase, sound, best_percent FROM pupil_sound_totals WHERE pupil_id = ?", {pupilId});
    std::vector<SoundProgress> out;
    out.reserve(rows.size());
    for (const SqlRow& row : rows)
        out.push_back(
            {static_cast<int>(row.Int(0)), row.Text(1), std::clamp(row.Real(2), 0.0, 1.0)});
    // Byte order of the keys, whatever collation the database uses.
    std::sort(out.begin(), out.end(), [](const SoundProgress& a, const SoundProgress& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.sound < b.sound;
    });
    return out;
}

std::int64_t CountSessions(Sql& sql) {
    // COUNT without GROUP BY gives one row even for an empty table, so at(0) has a row to read.
    return sql.Query("SELECT COUNT(*) FROM sessions").at(0).Int(0);
}

void DeletePupilRecords(Sql& sql, std::int64_t pupilId) {
    sql.Query(
        "DELETE FROM session_attempts WHERE session_id IN "
        "(SELECT id FROM sessions WHERE pupil_id = ?)",
        {pupilId});
    sql.Query(
        "DELETE FROM session_games WHERE session_id IN "
        "(SELECT id FROM sessions WHERE pupil_id = ?)",
        {pupilId});
    sql.Query("DELETE FROM sessions WHERE pupil_id = ?", {pupilId});
    sql.Query("DELETE FROM pupil_sound_totals WHERE pupil_id = ?", {pupilId});
}

}  // namespace velto::server

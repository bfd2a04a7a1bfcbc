/*
 * Saves a session as one row plus rows for its games and attempts, and reads back progress and a
 * count. SaveSession inserts the session first, because the other rows carry its id, and stops
 * there if the record was stored before. It then flattens the games and attempts into two lists
 * that InsertRows writes in batches. BestProgress reads only the sessions table.
 */
#include "server/store/Sessions.h"

#include <algorithm>

namespace velto::server {
namespace {

// Rows go in with one statement per batch, which matters on PostgreSQL where every statement is a
// round trip. Batches have a bounded size, so only a few statement shapes are ever prepared.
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

}  // namespace

SaveOutcome SaveSession(Sql& sql, const SessionToStore& s) {
    // The record pointer is followed without a test, so the caller must set it and keep the record
    // alive during the call.
    const SessionRecord& r = *s.record;
    // Without a key the column is NULL. NULLs do not conflict with each other in a unique
    // constraint, so records sent without a key are stored each time.
    SqlParam key = s.idempotencyKey ? SqlParam(*s.idempotencyKey) : SqlParam(nullptr);
    auto inserted = sql.Query(
        "INSERT INTO sessions (device_id, installation_id, idempotency_key, pupil_id, phase, "
        "sound, "
        "xp, percent_complete, record, received_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT (installation_id, idempotency_key) DO NOTHING RETURNING id",
        {s.deviceId, s.installationId, key, s.pupilId, std::int64_t{r.phase}, r.sound,
         std::int64_t{r.xp}, r.percentComplete, s.text, s.now});
    // Returning here keeps a repeated record from adding its games and attempts a second time.
    if (inserted.empty()) return SaveOutcome::AlreadyStored;
    const std::int64_t id = inserted[0].Int(0);

    std::vector<SqlParams> games;
    std::vector<SqlParams> attempts;
    for (std::size_t g = 0; g < r.games.size(); ++g) {
        const GameRecord& game = r.games[g];
        games.push_back({id, static_cast<std::int64_t>(g), game.name, game.sound, game.words});
        // An attempt carries its game's index as well as its own; together with the session id,
        // that is how it is joined to its game later.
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
    return SaveOutcome::Stored;
}

std::vector<SoundProgress> BestProgress(Sql& sql, std::int64_t pupilId) {
    auto rows = sql.Query(
        "SELECT phase, sound, MAX(percent_complete) FROM sessions WHERE pupil_id = ? "
        "GROUP BY phase, sound ORDER BY phase, sound",
        {pupilId});
    std::vector<SoundProgress> out;
    out.reserve(rows.size());
    // Shares outside 0 to 1 are brought to the nearer end, so a stored 1.2 reads as 1.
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

}  // namespace velto::server

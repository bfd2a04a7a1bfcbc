#pragma once
// Saved session records: each whole, as the game sent it, and its games and attempts in rows of
// their own for a teacher's questions. A record sent with an idempotency key is stored once per
// installation and key.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/SessionRecord.h"
#include "server/storage/Database.h"

namespace velto::server {

struct SessionToStore {
    std::int64_t deviceId = 0;
    std::string installationId;
    std::optional<std::string> idempotencyKey;
    std::int64_t pupilId = 0;
    const SessionRecord* record = nullptr;
    // The body exactly as it arrived.
    std::string text;
    std::int64_t now = 0;
};

enum class SaveOutcome { Stored, AlreadyStored };

SaveOutcome SaveSession(Sql& sql, const SessionToStore& session);

// A pupil's best share of one sound, 0 to 1.
struct SoundProgress {
    int phase = 0;
    std::string sound;
    double value = 0;
};
// By phase, then sound key: the best "percentComplete" of the pupil's saved sessions of each sound.
std::vector<SoundProgress> BestProgress(Sql& sql, std::int64_t pupilId);

std::int64_t CountSessions(Sql& sql);

// Everything the service holds of a pupil's play (sessions, their games and attempts, the
// totals); the pupil stays.
void DeletePupilRecords(Sql& sql, std::int64_t pupilId);

}  // namespace velto::server

/*
 * Flattens a session record into totals over all its games: two games with 3 and 2 attempts, 4 of
 * them successes, give games 2, attempts 5, right 4.
 */
#include "autoplay/SequenceResult.h"

namespace Autoplay {

SequenceResult ReadSequenceResult(const engine::JsonNode& record, bool won, bool skippedOut) {
    SequenceResult r;
    r.record = record;
    r.won = won;
    r.skippedOut = skippedOut;
    r.phase = record["phase"].AsInt();
    r.sound = record["sound"].AsString();
    r.xp = record["xp"].AsInt();
    for (auto game : record["games"]) {
        ++r.games;
        for (auto attempt : game["attempts"]) {
            ++r.attempts;
            if (attempt["success"].AsBool()) ++r.right;
        }
    }
    return r;
}

}  // namespace Autoplay

/*
 * Builds a table of cumulative experience thresholds on first use and answers level look-ups and
 * bar fill from that one shared, read-only copy.
 */
#include "content/LevelMatrix.h"

#include "engine/core/Errors.h"

namespace {
int Step(int level) {
    if (level <= 30) return 10;
    if (level <= 44) return 15;
    if (level <= 64) return 20;
    if (level <= 72) return 25;
    if (level <= 95) return 30;
    return 40;
}

std::map<int, int> Build() {
    std::map<int, int> levels{{0, 0}, {1, 1}, {2, 10}, {3, 15}};
    // Each threshold adds a step to the one before, so levels must be filled in ascending order:
    // level 4 needs 15 + 10 = 25.
    for (int level = 4; level <= LevelMatrix::kLastLevel; ++level)
        levels[level] = levels[level - 1] + Step(level);
    return levels;
}
}  // namespace

const std::map<int, int>& LevelMatrix::Levels() {
    static const std::map<int, int> levels = Build();
    return levels;
}

int LevelMatrix::LookupLevel(int Exp) {
    int level = 0;
    for (const auto& [candidate, needed] : Levels()) {
        // Relies on the map's ascending keys: 15 XP stops at level 3's threshold of 15 and stays
        // level 2, while 16 gives level 3.
        if (needed >= Exp) break;
        level = candidate;
    }
    return level;
}

float LevelMatrix::CalculateLevelPercentageComplete(int Level, int XP) {
    const auto& levels = Levels();
    // The last level has no next threshold to divide by: its bar stays full.
    if (Level == kLastLevel) return 1.0f;
    if (Level < 0 || Level > kLastLevel) throw engine::KeyNotFound();
    return static_cast<float>(XP) / static_cast<float>(levels.at(Level + 1));
}

#pragma once
// The experience level table: cumulative XP needed for levels 0 to 199, and the fill of the
// experience bar.

#include <map>

class LevelMatrix {
  public:
    static constexpr int kLastLevel = 199;

    // Level -> cumulative XP needed; built on first use.
    static const std::map<int, int>& Levels();

    // A level is reached only when Exp exceeds its threshold (0 or 1 XP is level 0).
    static int LookupLevel(int Exp);
    // XP divided by the cumulative XP of the next level. At the last level there is no next
    // level, so the bar is full (1). Throws engine::KeyNotFound for a level outside 0..199.
    static float CalculateLevelPercentageComplete(int Level, int XP);
};

#pragma once
// Random numbers for game logic. Seed it for repeatable runs (tests, --seed); unseeded it starts
// from the clock.

#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    // minInclusive..maxExclusive; returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // minInclusive..maxInclusive.
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // 0..1
    static void InitState(uint32_t seed);
    // A fresh generator for code that wants its own (seeded from the global sequence when a seed
    // was given, from the clock otherwise).
    static std::mt19937 NewGenerator();
    static bool IsSeeded();
    static std::mt19937& Generator();
};

}  // namespace engine

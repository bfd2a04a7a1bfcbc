/*
 * Draws from one shared mt19937, so after InitState the same order of calls repeats the same
 * numbers, and an extra draw anywhere shifts the later ones.
 */
#include "engine/core/Random.h"

#include <chrono>

namespace engine {

namespace {
struct RandomState {
    std::mt19937 gen{
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
    bool seeded = false;
};
RandomState& State() {
    static RandomState s;
    return s;
}
}  // namespace

std::mt19937& Random::Generator() {
    return State().gen;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(State().gen);
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
    return d(State().gen);
}

float Random::value() {
    return Range(0.0f, 1.0f);
}

void Random::InitState(uint32_t seed) {
    State().gen.seed(seed);
    State().seeded = true;
}

bool Random::IsSeeded() {
    return State().seeded;
}

std::mt19937 Random::NewGenerator() {
    // Takes one number from the shared sequence, so asking for a generator also moves later Range
    // results.
    if (State().seeded) return std::mt19937(State().gen());
    auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return std::mt19937(static_cast<uint32_t>(now) ^ State().gen());
}

}  // namespace engine

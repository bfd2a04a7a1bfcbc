// The measures of a recording that the pipeline shapes sounds by: where a stop's vowel begins,
// how long a clip ends voiced, and the loudness of its loudest 400 ms beside the looped one.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/bundle/AudioLevels.h"

namespace velto::bundle {
namespace {

constexpr int kRate = 22050;

// A burst of noise, then a voiced "uh" (a 140 Hz pulse train shaped like a vowel), as espeak-ng
// says "b@": the burst alone is the stop.
std::vector<float> Stop(double burst, double vowel) {
    std::vector<float> samples(static_cast<size_t>(0.05 * kRate), 0.0f);
    std::uint32_t seed = 12345;
    for (int i = 0; i < static_cast<int>(burst * kRate); ++i) {
        seed = seed * 1664525u + 1013904223u;
        samples.push_back(0.3f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f));
    }
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < static_cast<int>(vowel * kRate); ++i) {
        double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (int h = 1; h <= 5; ++h)
            v += std::sin(2 * pi * 140 * h * t) / h;
        samples.push_back(static_cast<float>(0.2 * v));
    }
    samples.resize(samples.size() + static_cast<size_t>(0.1 * kRate), 0.0f);
    return samples;
}

TEST(AudioLevelsTest, AStopsVowelIsFoundAndMeasuredAsItsVoicedTail) {
    std::vector<float> buh = Stop(0.03, 0.15);
    EXPECT_NEAR(VowelOnset(buh, kRate), 0.08, 0.01);
    AudioLevels levels = MeasureSamples(buh, kRate);
    MeasureVoicing(buh, kRate, levels);
    EXPECT_NEAR(levels.voicedTail, 0.15, 0.02);

    std::vector<float> b = Stop(0.03, 0);
    EXPECT_LT(VowelOnset(b, kRate), 0);  // nothing to cut
    levels = MeasureSamples(b, kRate);
    MeasureVoicing(b, kRate, levels);
    EXPECT_LT(levels.voicedTail, 0.005);

    // A vowel alone has no burst before it: it is not a stop to cut.
    EXPECT_LT(VowelOnset(Stop(0, 0.3), kRate), 0);
}

TEST(AudioLevelsTest, AShortSoundIsQuieterOverItsLoudest400MsThanLooped) {
    AudioLevels shortSound = MeasureSamples(Stop(0, 0.1), kRate);
    AudioLevels longSound = MeasureSamples(Stop(0, 0.6), kRate);
    // Looped, both are the one vowel; over 400 ms the short one fills a quarter of the window.
    EXPECT_NEAR(shortSound.loudness, longSound.loudness, 0.5);
    EXPECT_NEAR(longSound.loudest400, longSound.loudness, 0.5);
    EXPECT_NEAR(shortSound.loudness - shortSound.loudest400, 10 * std::log10(4.0), 0.7);
}

}  // namespace
}  // namespace velto::bundle

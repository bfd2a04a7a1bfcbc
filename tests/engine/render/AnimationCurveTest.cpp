#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Errors.h"
#include "engine/render/AnimationCurve.h"

using engine::AnimationCurve;
using engine::Keyframe;

namespace {

TEST(AnimationCurve, EvaluatesTheShapeOfEachFactory) {
    struct Case {
        AnimationCurve curve;
        float t, expected;
    };
    const Case cases[] = {
        {AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1},
        {AnimationCurve::Linear(0, 0, 2, 4), -1, 0},  // held before the first key
        {AnimationCurve::Linear(0, 0, 2, 4), 9, 4},   // and after the last
        {AnimationCurve::Linear(1, 1, 1, 5), 1, 5},   // zero length: one key, the later value
        {AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},  // 3s^2 - 2s^3
        {AnimationCurve::EaseInOut(0, 2, 1, 2), 0.7f, 2},
        {AnimationCurve::Constant(0, 1, 3), 0.4f, 3},
        {AnimationCurve(), 0.3f, 0},
        {AnimationCurve({{0, 7}}), 100, 7},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NEAR(cases[i].curve.Evaluate(cases[i].t), cases[i].expected, 1e-5) << "case " << i;
}

TEST(AnimationCurve, HermiteUsesOutAndInTangentsScaledBySegmentLength) {
    // One segment of length 2 with slope 1 leaving the first key and slope 0 entering the second:
    // at s = 0.5, h10 = 0.125 and h11 = -0.125, so the value is 0.5*0 + 0.125*2*1 + 0.5*1 + 0.
    AnimationCurve c({{0, 0, 0, 1}, {2, 1, 0, 0}});
    EXPECT_NEAR(c.Evaluate(1), 0.75f, 1e-6);
    // Keys arrive in any order and are kept sorted.
    AnimationCurve shuffled({{2, 1, 0, 0}, {0, 0, 0, 1}});
    EXPECT_NEAR(shuffled.Evaluate(1), 0.75f, 1e-6);
    EXPECT_EQ(shuffled[0].time, 0);
}

TEST(AnimationCurve, InfiniteTangentMakesAStep) {
    float inf = std::numeric_limits<float>::infinity();
    AnimationCurve c({{0, 1, 0, inf}, {1, 5, 0, 0}});
    EXPECT_EQ(c.Evaluate(0.99f), 1);
    EXPECT_EQ(c.Evaluate(1), 5);
}

TEST(AnimationCurve, KeysReplaceAtTheSameTimeAndIndexesAreChecked) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(1, 10), 0);
    EXPECT_EQ(c.AddKey(0, 5), 0);
    EXPECT_EQ(c.AddKey(1, 20), 1);
    EXPECT_EQ(c.length(), 2);
    EXPECT_EQ(c[1].value, 20);
    EXPECT_THROW(c[2], engine::OutOfRange);
    EXPECT_THROW(c.RemoveKey(-1), engine::OutOfRange);
    c.RemoveKey(0);
    EXPECT_EQ(c.Evaluate(0), 20);
}

}  // namespace

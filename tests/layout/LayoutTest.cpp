// Every scene of the road at the screen shapes children's tablets and phones have: nothing cut
// off by the edge, no two controls on top of each other, every control big enough for a finger.
// The shape is changed while each scene is up, as when a window is resized.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "content/PhaseColor.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Screen.h"
#include "tests/layout/LayoutFixture.h"

namespace velto::test {
namespace {

TEST(Contrast, TheGuidelinesFormulaAndTheWordsOfEveryPhasesBar) {
    EXPECT_NEAR(engine::ContrastRatio(engine::Color::White(), {0, 0, 0, 1}), 21, 1e-3);
    EXPECT_NEAR(engine::ContrastRatio({0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}), 1, 1e-6);
    // #777777 on white is the guidelines' own borderline example: 4.48:1.
    float grey = 0x77 / 255.0f;
    EXPECT_NEAR(engine::ContrastRatio({grey, grey, grey, 1}, engine::Color::White()), 4.48, 0.01);
    for (int phase = 1; phase <= 5; ++phase) {
        engine::Color bar = PhaseColor::factory(phase);
        EXPECT_GE(engine::ContrastRatio(engine::ReadableOn(bar), bar), engine::kTextContrast)
            << "phase " << phase;
        EXPECT_GE(engine::ContrastRatio(engine::ReadableOn(PhaseColor::gold), PhaseColor::gold),
                  engine::kTextContrast);
    }
}

TEST(Contrast, ALetterColourIsDeepenedOnlyAsFarAsItNeedsAndKeepsItsHue) {
    const engine::Color sky{0.93f, 0.97f, 1.0f, 1};
    engine::Color ink = engine::kInk;
    EXPECT_EQ(engine::DeepenUntil(ink, sky, engine::kTextContrast), ink);
    for (engine::Color c : {PhaseColor::gold, PhaseColor::factory(1), PhaseColor::factory(3)}) {
        engine::Color d = engine::DeepenUntil(c, sky, engine::kTextContrast);
        EXPECT_GE(engine::ContrastRatio(d, sky), engine::kTextContrast);
        // Not deepened further than it needs: a little lighter is already near the line.
        EXPECT_LT(engine::ContrastRatio(engine::Color::Lerp(d, c, 0.05f), sky), 4.9f);
        // The same hue: every channel scaled by one factor.
        float k = d.r / c.r;
        EXPECT_NEAR(d.g, c.g * k, 1e-3);
        EXPECT_NEAR(d.b, c.b * k, 1e-3);
    }
    // On a dark ground the colour is lightened.
    engine::Color night{0.05f, 0.05f, 0.1f, 1};
    EXPECT_GE(
        engine::ContrastRatio(engine::DeepenUntil(PhaseColor::factory(4), night, 4.5f), night),
        4.5f);
}

TEST_F(LayoutTest, MenusAndGrownUpScreensFitEveryShape) {
    engine::SceneManager::LoadScene("LoadBundles");
    tw.Frames(2);
    CheckEveryShape("LoadBundles");
    ASSERT_TRUE(tw.RunUntil([&] { return Scene() == "PhaseSelect"; }, 30)) << Scene();
    for (std::string scene : {"PhaseSelect", "Phase1", "Phase2", "Phase3", "Phase4", "Phase5",
                              "Enroll", "PupilLogin"}) {
        engine::SceneManager::LoadScene(scene);
        tw.Frames(3);
        ASSERT_EQ(Scene(), scene);
        CheckEveryShape(scene);
    }
    ExpectNoFaults();
}

}  // namespace
}  // namespace velto::test

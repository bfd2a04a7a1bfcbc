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

// Every scene of the road at the screen shapes children's tablets and phones have: nothing cut
// off by the edge, no two controls on top of each other, every control big enough for a finger.
// The shape is changed while each scene is up, as when a window is resized.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "content/PhaseColor.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Screen.h"
#include "tests/autoplay/RoadFixture.h"
#include "tests/layout/ScreenColours.h"
#include "tests/layout/ScreenLayout.h"

namespace velto::test {
namespace {

struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kShapes[] = {{"4:3", 1024, 768},
                             {"16:10", 1280, 800},
                             {"16:9", 1920, 1080},
                             {"19.5:9", 2340, 1080},
                             {"21:9", 2520, 1080}};

class LayoutTest : public RoadFixture {
  protected:
    // Lays the current scene out at every shape and gathers its faults under `what`.
    void CheckEveryShape(const std::string& what) {
        for (const Shape& shape : kShapes) {
            engine::Screen::SetSize(shape.width, shape.height);
            tw.Frames(2);
            for (auto& fault : ScreenLayout::Read().Faults())
                faults[what + " at " + shape.name].insert(fault);
        }
        for (auto& pair : TextColourPairs())
            if (pair.ratio() < engine::kTextContrast)
                faults[what + " colours"].insert(pair.what + " stands out only " +
                                                 std::to_string(pair.ratio()) + ":1");
        engine::Screen::SetSize(1920, 1080);
        tw.Frames(1);
    }
    void ExpectNoFaults() {
        std::string all;
        for (auto& [where, list] : faults)
            for (auto& f : list)
                all += where + ": " + f + "\n";
        EXPECT_TRUE(faults.empty()) << all;
    }
    std::map<std::string, std::set<std::string>> faults;
};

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

// The camera rectangle follows the screen shape: 16:9 and 4:3 have their sizes, others are logged.

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "games/AutoCameraRect.h"
#include "tests/support/HeadlessScreen.h"
#include "tests/support/TestWorld.h"

namespace velto::test {
namespace {

// Each case pairs a screen size with the expected CurrentAspect, which is width over height times
// 100, rounded: 1920x1080 gives 177.8 and so 178, 1024x768 gives 133, 1600x1000 gives 160. The
// size field is what sizeDelta must be afterwards.
struct ShapeCase {
    int width, height;
    int value;
    engine::Vector2 size;
};

// The object stays inactive while it is put together, so AutoCameraRect comes to life with the
// camera and the RectTransform already beside it. The 50 by 50 start size matches neither known
// shape, so an untouched rectangle can be told from a sized one.
engine::Ref<Games::AutoCameraRect> MakeCameraRect() {
    auto go = engine::GameObject::Create("GameCamera");
    go->SetActive(false);
    go->AddComponent<engine::Camera>();
    go->AddComponent<engine::RectTransform>()->sizeDelta = {50, 50};
    auto rect = go->AddComponent<Games::AutoCameraRect>();
    go->SetActive(true);
    return rect;
}

TEST(AutoCameraRect, SizesTheRectangleForTheScreenShapeAtCreation) {
    for (ShapeCase c :
         {ShapeCase{1920, 1080, 178, {35.2f, 20}}, ShapeCase{1024, 768, 133, {26.6f, 20}},
          ShapeCase{1600, 1000, 160, {50, 50}}}) {
        HeadlessScreen screen(c.width, c.height);
        TestWorld w;
        auto rect = MakeCameraRect();
        EXPECT_EQ(rect->CurrentAspect, c.value) << c.width << "x" << c.height;
        EXPECT_EQ(rect->Rect->sizeDelta, c.size) << c.width << "x" << c.height;
        bool known = c.value == 178 || c.value == 133;
        // A shape without a size of its own leaves a log line holding just its number, here 160,
        // while 178 and 133 must leave none.
        EXPECT_EQ(w.log.ContainsLine(std::to_string(c.value)), !known) << w.log.All();
    }
}

TEST(AutoCameraRect, FollowsAChangeOfShapeOnTheNextPhysicsStep) {
    HeadlessScreen screen(1920, 1080);
    TestWorld w;
    auto rect = MakeCameraRect();
    w.Frame(0.02);
    EXPECT_EQ(rect->Rect->sizeDelta, engine::Vector2(35.2f, 20));
    // Only the screen changes here, and the same component has to notice it within a single 0.02 s
    // frame.
    engine::Screen::SetSize(1024, 768);
    w.Frame(0.02);
    EXPECT_EQ(rect->CurrentAspect, 133);
    EXPECT_EQ(rect->Rect->sizeDelta, engine::Vector2(26.6f, 20));
}

// Both 0.125 and 0.375 are exact in binary, so times 100 they are true halves: 12.5 goes down to
// 12 and 37.5 goes up to 38. Rounding halves upwards would give 13 for the first.
TEST(AutoCameraRect, RoundsHalvesToTheEvenNeighbour) {
    EXPECT_EQ(Games::AutoCameraRect::AspectValue(1.3333334f), 133);
    EXPECT_EQ(Games::AutoCameraRect::AspectValue(0.125f), 12);
    EXPECT_EQ(Games::AutoCameraRect::AspectValue(0.375f), 38);
}

}  // namespace
}  // namespace velto::test

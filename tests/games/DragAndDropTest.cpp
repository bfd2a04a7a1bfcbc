// Drag and drop through the pointer pipeline: grab offset, locking, and the glide back.

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "games/DragAndDropBehaviour.h"
#include "tests/support/HeadlessScreen.h"
#include "tests/support/Pointer.h"
#include "tests/support/TestWorld.h"

using engine::Vector3;

namespace {

// Counts the two hooks that a drag calls, so that the tests can tell a missing call from a
// repeated one.
class CountingDrag : public Games::DragAndDropBehaviour {
  public:
    int touches = 0;
    int releases = 0;
    void OnTouch() override { ++touches; }
    void OnRelease() override { ++releases; }
};

// A single 2 by 2 piece centred on (1, 1) lies before a camera at z -10, so world points from 0 to
// 2 on both axes hit it. The pointer works on the world, so it is declared after it, and the
// screen comes first because the camera's pixel conversions depend on its size.
class DragAndDropTest : public ::testing::Test {
  protected:
    velto::test::HeadlessScreen screen{800, 600};
    velto::test::TestWorld w;
    velto::test::Pointer pointer{w};
    engine::Ref<CountingDrag> drag;

    // The camera needs the MainCamera tag for Camera::main() to find it. The closing frame lets
    // the new objects go through their first update before a test touches them.
    void SetUp() override {
        auto cameraObject = engine::GameObject::Create("Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->transform().SetPosition({0, 0, -10});
        cameraObject->AddComponent<engine::Camera>();
        auto piece = engine::GameObject::Create("Piece");
        piece->transform().SetPosition({1, 1, 0});
        piece->AddComponent<engine::BoxCollider2D>()->size = {2, 2};
        drag = piece->AddComponent<CountingDrag>();
        w.Frame();
    }
    Vector3 Position() const { return drag->transform().position(); }
};

TEST_F(DragAndDropTest, KeepsTheGrabOffsetAndDepthWhileDragging) {
    auto camera = engine::Camera::main();
    // The grab point is off the centre by (0.5, -0.6) but still on the collider. A piece that
    // jumped to put its centre under the finger would show up as an error of that size.
    Vector3 grab{1.5f, 0.4f, 0};
    // Distances are compared in pixels, because the pointer moves in pixels and the result then
    // does not depend on the camera's scale.
    Vector3 start = camera->WorldToScreenPoint(Position());
    pointer.Down(grab);
    EXPECT_TRUE(drag->Touching);
    EXPECT_EQ(drag->touches, 1);
    // 100 pixels to the right of the grab point.
    Vector3 grabScreen = camera->WorldToScreenPoint(grab);
    pointer.MoveToScreen({grabScreen.x + 100, grabScreen.y});
    Vector3 now = camera->WorldToScreenPoint(Position());
    EXPECT_NEAR(now.x, start.x + 100, 1e-3);
    EXPECT_NEAR(now.y, start.y, 1e-3);
    // The pointer has no depth of its own, so the piece must keep its z and not take over the
    // camera's.
    EXPECT_FLOAT_EQ(Position().z, 0);
    pointer.UpScreen({grabScreen.x + 100, grabScreen.y});
    EXPECT_FALSE(drag->Touching);
    EXPECT_EQ(drag->releases, 1);
}

TEST_F(DragAndDropTest, LockedObjectStaysButHooksRun) {
    // Locking holds back the movement alone: the drag goes 3 units right and 3 down, the piece
    // stays at (1, 1), and both hooks still run once.
    drag->Locked = true;
    pointer.Drag({1, 1, 0}, {4, -2, 0});
    EXPECT_EQ(Position(), Vector3(1, 1, 0));
    EXPECT_EQ(drag->touches, 1);
    EXPECT_EQ(drag->releases, 1);
}

TEST_F(DragAndDropTest, GlidesBackExactlyToWhereItWasPickedUpWhateverTheFingerDoes) {
    pointer.Down({1, 1, 0});
    // The piece was grabbed at its centre, so it now sits at (-3.3, 2.7), which is 4.3 and 1.7
    // units from its origin, or about 4.6 in a straight line.
    pointer.MoveTo({-3.3f, 2.7f, 0});
    ASSERT_FALSE(Position() == Vector3(1, 1, 0));
    drag->ReturnSpeed = 10;  // slow enough to watch: about 0.46 s for 4.6 units
    drag->ReturnToOrigin();
    EXPECT_TRUE(drag->Returning);
    // At speed 10 this covers about one unit, leaving some 3.6 to go.
    w.RunFor(0.1);
    Vector3 midway = Position();
    EXPECT_FALSE(midway == Vector3(1, 1, 0));

    // The finger still holds the object and moves on; the glide goes on regardless.
    pointer.MoveTo({4, 4, 0});
    EXPECT_TRUE(drag->Returning);
    // Had the piece followed the finger to (4, 4), it would be about 4.2 units from the origin,
    // farther than the 3.6 or so at midway, and this would fail.
    EXPECT_LT(Vector3::Distance(Position(), {1, 1, 0}), Vector3::Distance(midway, {1, 1, 0}));
    pointer.Up({4, 4, 0});
    // Letting go during a glide still reports the release, once, and the glide runs on to its end.
    EXPECT_EQ(drag->releases, 1);

    ASSERT_TRUE(w.RunUntil([&] { return !drag->Returning; }, 2));
    // The comparison is exact on purpose: the last step has to put the piece on the origin itself,
    // since a sum of small steps could stop a rounding error away.
    EXPECT_EQ(Position().x, 1.0f);
    EXPECT_EQ(Position().y, 1.0f);
    EXPECT_EQ(Position().z, 0.0f);
}

TEST_F(DragAndDropTest, SecondReturnRestartsTheGlideFromWhereTheObjectIs) {
    // The piece ends 5 units left of its origin. With speed 5, the 0.3 s before the second call
    // bring it about 1.5 units back, so about 3.5 remain.
    pointer.Drag({1, 1, 0}, {-4, 1, 0});
    drag->ReturnSpeed = 5;
    drag->ReturnToOrigin();
    w.RunFor(0.3);
    Vector3 here = Position();
    float firstRelease = drag->DropInfo.ReleaseTime;
    drag->ReturnToOrigin();
    // The second call takes the present place and time as the new start, and the distance is
    // measured from there to the unchanged origin.
    EXPECT_EQ(drag->DropInfo.ReleasePosition, here);
    EXPECT_GT(drag->DropInfo.ReleaseTime, firstRelease);
    EXPECT_NEAR(drag->DropInfo.ReturnDistance, Vector3::Distance(here, {1, 1, 0}), 1e-4);
    // The remaining distance at speed 5 takes about 0.7 s; the old glide would have ended sooner.
    w.RunFor(0.5);
    EXPECT_TRUE(drag->Returning);
    ASSERT_TRUE(w.RunUntil([&] { return !drag->Returning; }, 2));
    EXPECT_EQ(Position().x, 1.0f);
    EXPECT_EQ(Position().y, 1.0f);
}

TEST_F(DragAndDropTest, ReturnAtOriginEndsAtOnceAndFlyAwayGoesToTheWorldOrigin) {
    pointer.Tap({1, 1, 0});  // Origin becomes the current place
    drag->ReturnToOrigin();
    EXPECT_FALSE(drag->Returning);
    // With no distance to cover, the return must finish within the call itself, since no frame
    // runs before Returning is checked.
    EXPECT_EQ(drag->DropInfo.ReturnDistance, 0.0f);
    // FlyAway moves the piece at once as well, and to (0, 0, 0), not to the origin recorded by the
    // tap.
    drag->FlyAway();
    EXPECT_EQ(Position(), Vector3(0, 0, 0));
}

TEST_F(DragAndDropTest, BeforeAnyTouchTheCreationLocalPositionIsTakenAsTheWorldOrigin) {
    auto parent = engine::GameObject::Create("Row");
    parent->transform().SetPosition({5, 0, 0});
    auto piece = engine::GameObject::Create("Child", &parent->transform());
    // Under a parent at x 5, the local (1, 1) is the world place (6, 1). Without a touch the
    // return goes to the world point (1, 1), 5 units to the left, so the two readings of the same
    // numbers can be told apart.
    piece->transform().SetLocalPosition({1, 1, 0});
    auto child = piece->AddComponent<CountingDrag>();
    ASSERT_EQ(piece->transform().position(), Vector3(6, 1, 0));
    child->ReturnToOrigin();
    EXPECT_TRUE(child->Returning);
    ASSERT_TRUE(w.RunUntil([&] { return !child->Returning; }, 2));
    EXPECT_EQ(piece->transform().position(), Vector3(1, 1, 0));
}

}  // namespace

/*
 * Simulated pointer gestures are sent through the input system to objects with colliders, and the
 * mouse callbacks that arrive are counted. Each gesture belongs to whoever took its down event,
 * either an interceptor or the topmost collider under the pointer, and moves and the release
 * follow that owner wherever the pointer goes. World positions are turned into screen positions by
 * the main camera, so the fixture sets one up before each test. A second, parameterised group
 * builds its own screen and world to check the conversion when the camera covers just a part of
 * the screen.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/HeadlessScreen.h"
#include "tests/support/Pointer.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class MouseLog : public Component {
  public:
    int downs = 0, drags = 0, ups = 0;
    std::vector<Vector3> dragPointer;

  protected:
    void OnMouseDown() override { ++downs; }
    void OnMouseDrag() override {
        ++drags;
        // The position is read inside the callback to show what a drag handler would see at that
        // moment, not what is left after the gesture.
        dragPointer.push_back(Input::mousePosition());
    }
    void OnMouseUp() override { ++ups; }
};

class PointerDispatch : public ::testing::Test {
  protected:
    // The order of these members matters: the pointer is built from the world, so the world has to
    // be constructed before it and destroyed after it.
    velto::test::HeadlessScreen screen{1920, 1080};
    velto::test::TestWorld w;
    velto::test::Pointer pointer{w};
    Ref<Camera> camera;

    void SetUp() override {
        auto go = GameObject::Create("Camera");
        go->SetTag("MainCamera");
        go->transform().SetPosition({0, 0, -10});
        camera = go->AddComponent<Camera>();
    }
    // The sprite carries the sorting order that decides which of several overlapping objects is on
    // top, and the box is what the pointer hits. The listener has to sit on the same object to
    // receive the callbacks.
    Ref<MouseLog> Target(const char* name, Vector3 pos, int order = 0) {
        auto go = GameObject::Create(name);
        go->transform().SetPosition(pos);
        go->AddComponent<SpriteRenderer>()->sortingOrder = order;
        go->AddComponent<BoxCollider2D>();
        return go->AddComponent<MouseLog>();
    }
};

TEST_F(PointerDispatch, DownDragUpReachThePressedObjectEvenWhenReleasedElsewhere) {
    auto a = Target("A", {-3, 0, 0});
    auto b = Target("B", {3, 0, 0});
    // Five steps from A to B give five drags. The release happens over B, yet B must hear nothing
    // because it was not the one pressed.
    pointer.Drag({-3, 0, 0}, {3, 0, 0}, 5);
    EXPECT_EQ(a->downs, 1);
    EXPECT_EQ(a->drags, 5);
    EXPECT_EQ(a->ups, 1);
    EXPECT_EQ(b->downs + b->drags + b->ups, 0);
    // Each drag sees the pointer where the move put it.
    ASSERT_EQ(a->dragPointer.size(), 5u);
    // Recorded positions are in screen pixels, so the world end point has to be converted before
    // the two can be compared.
    EXPECT_NEAR(a->dragPointer.back().x, camera->WorldToScreenPoint({3, 0, 0}).x, 1e-3);
}

TEST_F(PointerDispatch, DragRepeatsEveryFrameWhileHeldButNotOnDownOrUpFrames) {
    auto a = Target("A", {0, 0, 0});
    pointer.Down({0, 0, 0});
    EXPECT_EQ(a->drags, 0);
    // The pointer does not move during these frames: holding the button is enough for one drag per
    // frame.
    w.Frames(3);
    EXPECT_EQ(a->drags, 3);
    pointer.Up({0, 0, 0});
    w.Frames(2);
    EXPECT_EQ(a->drags, 3);
    EXPECT_EQ(a->ups, 1);
}

TEST_F(PointerDispatch, OnlyTheTopMostColliderIsPressed) {
    auto below = Target("Below", {0, 0, 0}, 1);
    auto above = Target("Above", {0.2f, 0, 0}, 3);
    // The point lies 0.1 from either centre and so inside both boxes; the sorting order, 3 against
    // 1, has to settle it.
    pointer.Tap({0.1f, 0, 0});
    EXPECT_EQ(above->downs, 1);
    EXPECT_EQ(above->ups, 1);
    EXPECT_EQ(below->downs + below->ups, 0);
}

TEST_F(PointerDispatch, ButtonStateLastsForItsFrame) {
    Vector2 at{100, 200};
    pointer.DownScreen(at);
    // The simulated press leaves its frame's state readable, so "went down" and "is held" are both
    // true here. One more frame clears the first and keeps the second.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));
    w.Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    pointer.UpScreen(at);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The release already counts as no touch in the frame that reports the button as going up.
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(PointerDispatch, InterceptorThatTakesTheDownOwnsTheWholeGesture) {
    auto a = Target("A", {0, 0, 0});
    std::vector<PointerPhase> seenHigh, seenLow;
    // The larger number is asked first, whatever the order of adding. The returned id is kept so
    // that this interceptor can be removed halfway through the test.
    int high = Input::AddPointerInterceptor(10, [&](PointerPhase p, Vector2) {
        seenHigh.push_back(p);
        // Returning true for the down claims the gesture, so the moves and the release come here
        // too and neither the lower interceptor nor the scene sees them.
        return true;
    });
    Input::AddPointerInterceptor(1, [&](PointerPhase p, Vector2) {
        seenLow.push_back(p);
        return true;
    });
    pointer.Drag({0, 0, 0}, {1, 0, 0}, 2);
    EXPECT_EQ(seenHigh, (std::vector<PointerPhase>{PointerPhase::Down, PointerPhase::Move,
                                                   PointerPhase::Move, PointerPhase::Up}));
    EXPECT_TRUE(seenLow.empty());
    EXPECT_EQ(a->downs + a->drags + a->ups, 0);

    Input::RemovePointerInterceptor(high);
    pointer.Tap({0, 0, 0});
    // A tap is one down and one up, which makes two events.
    EXPECT_EQ(seenLow.size(), 2u);  // the next in line takes over
}

TEST_F(PointerDispatch, InterceptorThatDeclinesLetsTheSceneHaveIt) {
    auto a = Target("A", {0, 0, 0});
    int calls = 0;
    Input::AddPointerInterceptor(0, [&](PointerPhase, Vector2) {
        ++calls;
        return false;
    });
    pointer.Drag({0, 0, 0}, {1, 0, 0}, 3);
    // Had it been asked about every event, a drag of three steps would have given five calls: the
    // down, three moves and the up.
    EXPECT_EQ(calls, 1);  // asked about the down only
    EXPECT_EQ(a->downs, 1);
    EXPECT_EQ(a->ups, 1);
}

TEST_F(PointerDispatch, PressedObjectDestroyedMidGestureEndsQuietly) {
    auto a = Target("A", {0, 0, 0});
    pointer.Down({0, 0, 0});
    // The button is still held at this point, so the move and the release that follow have to cope
    // with a pressed object that is going or gone.
    Destroy(a->gameObjectRef());
    pointer.MoveTo({1, 0, 0});
    pointer.Up({1, 0, 0});
    EXPECT_TRUE(w.log.errors().empty()) << w.log.All();
}

TEST_F(PointerDispatch, WithoutAMainCameraTheDownIsLoggedAndDropped) {
    auto a = Target("A", {0, 0, 0});
    // Just the tag changes; the camera itself stays in place and enabled. The tap goes to the
    // centre of the screen, where A would otherwise be hit.
    camera->gameObject().SetTag("Untagged");
    pointer.TapScreen({960, 540});
    EXPECT_EQ(a->downs, 0);
    EXPECT_TRUE(w.log.Contains("no enabled camera is tagged \"MainCamera\""));
}

struct ViewportCase {
    const char* name;
    int width, height;
    // Given in fractions of the screen: {0.5, 0, 0.5, 1} on a screen 1920 wide is the right half,
    // from pixel 960 on.
    Rect viewport;
};

// Not built on the fixture above because the screen size has to come from the parameter.
class PointerThroughViewport : public ::testing::TestWithParam<ViewportCase> {};

TEST_P(PointerThroughViewport, HitsInsideTheCameraRectOnly) {
    const ViewportCase& c = GetParam();
    velto::test::HeadlessScreen screen(c.width, c.height);
    velto::test::TestWorld w;
    velto::test::Pointer pointer(w);
    auto camGo = GameObject::Create("Camera");
    camGo->SetTag("MainCamera");
    auto cam = camGo->AddComponent<Camera>();
    // Set before the aspect is read below, so that the edge is worked out for this viewport.
    cam->rect = c.viewport;
    auto go = GameObject::Create("Edge");
    // Just inside the right edge of the view.
    float halfWidth = cam->orthographicSize * cam->aspect();
    go->transform().SetPosition({halfWidth - 0.25f, 0, 0});
    // With its centre 0.25 inside the edge and a width of 0.4, the box spans from 0.45 to 0.05
    // inside, so it lies wholly within the view but close to its border.
    go->AddComponent<BoxCollider2D>()->size = {0.4f, 0.4f};
    auto log = go->AddComponent<MouseLog>();
    pointer.Tap(go->transform().position());
    EXPECT_EQ(log->downs, 1);
    // Left of the viewport the camera shows nothing, even where a collider sits at the point the
    // conversion would land on.
    if (c.viewport.x > 0) {
        // Five pixels left of the viewport at half its height. For the inset case, with a rect
        // starting at (256, 192) and 384 high, that is (251, 384). Viewports that start at the
        // left screen edge have no such point and skip this part.
        Vector2 outside{cam->pixelRect().x - 5, cam->pixelRect().y + cam->pixelRect().height / 2};
        auto hidden = GameObject::Create("Hidden");
        hidden->transform().SetPosition(cam->ScreenToWorldPoint({outside.x, outside.y, 0}));
        hidden->AddComponent<BoxCollider2D>();
        auto hiddenLog = hidden->AddComponent<MouseLog>();
        pointer.TapScreen(outside);
        EXPECT_EQ(hiddenLog->downs, 0);
    }
}

// The names become part of the test names, where letters and digits are allowed but spaces are
// not.
INSTANTIATE_TEST_SUITE_P(
    Input, PointerThroughViewport,
    ::testing::Values(ViewportCase{"Wide", 1920, 1080, {0, 0, 1, 1}},
                      ViewportCase{"Classic", 1024, 768, {0, 0, 1, 1}},
                      ViewportCase{"WideRightHalf", 1920, 1080, {0.5f, 0, 0.5f, 1}},
                      ViewportCase{"ClassicInset", 1024, 768, {0.25f, 0.25f, 0.5f, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

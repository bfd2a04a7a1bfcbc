/*
 * Drives a World through HeadlessBackend with no window, checking that frames, fixed steps,
 * quitting and pointer input work from virtual time alone. The backend sets the screen size and
 * adds the input and physics subsystems when it is constructed, and Run then advances the frames
 * on which components act.
 */
#include <gtest/gtest.h>

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "tests/support/HeadlessScreen.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// Asks the backend to quit during its limit-th Update. Counting starts at 1, so the default limit
// of 0 never quits.
class QuitAfter : public Component {
  public:
    HeadlessBackend* backend = nullptr;  // test-local: the backend outlives this component
    int frames = 0, limit = 0;

  protected:
    void Update() override {
        if (++frames == limit) backend->Quit();
    }
};

class Pressed : public Component {
  public:
    int downs = 0;

  protected:
    void OnMouseDown() override { ++downs; }
};

TEST(HeadlessBackend, RunsFramesOnTheVirtualClock) {
    // A size unlike the backend's, so the 1024 by 768 read below must come from its constructor.
    velto::test::HeadlessScreen keep(1, 1);
    World world;
    HeadlessBackend backend(world, 1024, 768);
    EXPECT_EQ(Screen::width(), 1024);
    EXPECT_EQ(Screen::height(), 768);
    EXPECT_NE(world.FindSubsystem<InputSystem>(), nullptr);
    EXPECT_NE(world.FindSubsystem<PhysicsSystem>(), nullptr);
    // 120 frames make 2 s, so a frame lasts 1/60 s by default, and 2 s at 0.02 s a step makes 100
    // fixed steps.
    EXPECT_EQ(backend.Run(120), 120);
    EXPECT_EQ(world.frameCount(), 120);
    EXPECT_NEAR(Time::time(), 2.0, 1e-4);
    EXPECT_EQ(world.fixedSteps(), 100);
    backend.Run(10, 0.1);
    EXPECT_NEAR(Time::time(), 3.0, 1e-4);
}

TEST(HeadlessBackend, RunUntilQuitStopsOnTheFrameThatAsks) {
    velto::test::HeadlessScreen keep(1920, 1080);
    World world;
    HeadlessBackend backend(world);
    auto q = GameObject::Create("Quitter")->AddComponent<QuitAfter>();
    q->backend = &backend;
    q->limit = 7;
    // A negative count sets no limit, so only Quit ends the run; the frame that asked is counted.
    EXPECT_EQ(backend.Run(-1), 7);
    EXPECT_TRUE(backend.quitRequested());
}

TEST(HeadlessBackend, QueuedPointerReachesObjectsAndBadSizesAreLogged) {
    velto::test::HeadlessScreen keep(1920, 1080);
    velto::test::LogCapture log;
    World world;
    HeadlessBackend backend(world, 1920, 1080);
    auto cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    auto target = GameObject::Create("Target");
    target->AddComponent<BoxCollider2D>();
    auto pressed = target->AddComponent<Pressed>();
    // The middle of the screen, where the camera and the target, both left at their default
    // position, line up. The press waits in the queue until Run.
    Input::QueuePointerDown({960, 540});
    backend.Run(1);
    EXPECT_EQ(pressed->downs, 1);
    backend.SetScreenSize(0, 600);
    EXPECT_TRUE(log.Contains("not usable"));
    // The unusable width of 0 is raised to 1 as well as logged.
    EXPECT_EQ(Screen::width(), 1);
}

}  // namespace

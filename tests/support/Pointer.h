#pragma once
// Scripted pointer gestures for tests, in world coordinates (through the camera tagged
// "MainCamera") or in screen pixels. Each call queues its event and runs one frame, so the
// engine sees it the way it would see a finger: Tap is down, a frame, up, a frame.

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/input/Input.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "tests/support/TestWorld.h"

namespace velto::test {

class Pointer {
  public:
    explicit Pointer(TestWorld& world) : world_(world) {}

    // Throws NullReference when the scene has no enabled camera tagged "MainCamera".
    static engine::Vector2 ToScreen(engine::Vector3 world) {
        auto camera = engine::Camera::main();
        if (!camera)
            throw engine::NullReference("No camera tagged \"MainCamera\" for a pointer gesture");
        return engine::Vector2(camera->WorldToScreenPoint(world));
    }

    void Down(engine::Vector3 world) { DownScreen(ToScreen(world)); }
    void MoveTo(engine::Vector3 world) { MoveToScreen(ToScreen(world)); }
    void Up(engine::Vector3 world) { UpScreen(ToScreen(world)); }
    void Tap(engine::Vector3 world) { TapScreen(ToScreen(world)); }
    // Down at from, `frames` even steps to `to` (a frame each), up at to.
    void Drag(engine::Vector3 from, engine::Vector3 to, int frames = 10) {
        DragScreen(ToScreen(from), ToScreen(to), frames);
    }

    void DownScreen(engine::Vector2 screen) {
        engine::Input::QueuePointerDown(screen);
        world_.Frame();
    }
    void MoveToScreen(engine::Vector2 screen) {
        engine::Input::QueuePointerMove(screen);
        world_.Frame();
    }
    void UpScreen(engine::Vector2 screen) {
        engine::Input::QueuePointerUp(screen);
        world_.Frame();
    }
    void TapScreen(engine::Vector2 screen) {
        DownScreen(screen);
        UpScreen(screen);
    }
    void DragScreen(engine::Vector2 from, engine::Vector2 to, int frames = 10) {
        frames = std::max(frames, 1);
        DownScreen(from);
        for (int i = 1; i <= frames; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(frames);
            MoveToScreen(from + (to - from) * t);
        }
        UpScreen(to);
    }

  private:
    TestWorld& world_;
};

}  // namespace velto::test

#include "autoplay/PointerHands.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace Autoplay {

engine::Vector2 PointerHands::ToScreen(engine::Vector3 world) {
    auto camera = engine::Camera::main();
    if (!camera) throw engine::NullReference("No camera tagged \"MainCamera\" to aim a gesture");
    return engine::Vector2(camera->WorldToScreenPoint(world));
}

void PointerHands::Tap(engine::Vector3 world) {
    TapScreen(ToScreen(world));
}

void PointerHands::Drag(engine::Vector3 from, engine::Vector3 to, int steps) {
    DragScreen(ToScreen(from), ToScreen(to), steps);
}

void PointerHands::TapScreen(engine::Vector2 screen) {
    ++gestures_;
    steps_.push_back({Kind::Down, screen});
    steps_.push_back({Kind::Up, screen});
}

void PointerHands::DragScreen(engine::Vector2 from, engine::Vector2 to, int steps) {
    ++gestures_;
    steps = std::max(steps, 1);
    steps_.push_back({Kind::Down, from});
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        steps_.push_back({Kind::Move, from + (to - from) * t});
    }
    // Held still for a frame over the target, so contacts made by the last move are seen.
    steps_.push_back({Kind::Move, to});
    steps_.push_back({Kind::Up, to});
}

void PointerHands::Pause(float seconds) {
    steps_.push_back({Kind::Pause, {}, seconds});
}

void PointerHands::Feed(double now) {
    now_ = now;
    if (pausedUntil_ > now_ || steps_.empty()) return;
    Step step = steps_.front();
    steps_.pop_front();
    switch (step.kind) {
        case Kind::Down:
            engine::Input::QueuePointerDown(step.screen);
            down_ = true;
            break;
        case Kind::Move:
            engine::Input::QueuePointerMove(step.screen);
            break;
        case Kind::Up:
            engine::Input::QueuePointerUp(step.screen);
            down_ = false;
            break;
        case Kind::Pause:
            pausedUntil_ = now_ + step.seconds;
            return;
    }
    last_ = step.screen;
}

void PointerHands::Cancel() {
    steps_.clear();
    pausedUntil_ = 0;
    if (down_) {
        engine::Input::QueuePointerUp(last_);
        down_ = false;
    }
}

}  // namespace Autoplay

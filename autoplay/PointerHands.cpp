#include "autoplay/PointerHands.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace Autoplay {

engine::Vector2 PointerHands::ToScreen(engine::Vector3 world) {
    auto camera = engine::Camera::main();
    if (!camera) throw engine::NullReference("No camera tagged \"MainCamera\" to aim a gesture");
    return engine::Vector2(camera->WorldToScreenPoint(world));
}

engine::Vector2 PointerHands::CentreOf(const engine::GameObject& control) {
    auto rect = control.GetComponent<engine::RectTransform>();
    if (!rect) return {};
    engine::Rect box = rect->worldRect();
    return {box.x + box.width / 2, box.y + box.height / 2};
}

// Both steps hold the control, not a point, so Feed finds its centre afresh for the press and for
// the lift.
void PointerHands::TapControl(engine::Ref<engine::GameObject> control) {
    ++gestures_;
    for (Kind kind : {Kind::Down, Kind::Up}) {
        Step step{kind, {}};
        step.onControl = true;
        step.control = control;
        steps_.push_back(step);
    }
}

void PointerHands::HoldControl(engine::Ref<engine::GameObject> control, float seconds) {
    ++gestures_;
    Step down{Kind::Down, {}};
    down.onControl = true;
    down.control = control;
    steps_.push_back(down);
    steps_.push_back({Kind::Pause, {}, seconds});
    Step up{Kind::Up, {}};
    up.onControl = true;
    up.control = control;
    steps_.push_back(up);
}

void PointerHands::QueueWorld(Kind kind, engine::Vector3 world) {
    Step step{kind, {}};
    step.inWorld = true;
    step.world = world;
    steps_.push_back(step);
}

void PointerHands::Tap(engine::Vector3 world) {
    ++gestures_;
    QueueWorld(Kind::Down, world);
    QueueWorld(Kind::Up, world);
}

void PointerHands::Drag(engine::Vector3 from, engine::Vector3 to, int steps) {
    ++gestures_;
    // Zero or fewer steps become one, which avoids dividing by zero below; with 4 steps, t runs
    // 0.25, 0.5, 0.75, 1.
    steps = std::max(steps, 1);
    QueueWorld(Kind::Down, from);
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        QueueWorld(Kind::Move, from + (to - from) * t);
    }
    // Repeats the end point already reached at t = 1, so a drag of 12 steps queues 15 events:
    // down, 13 moves, up.
    QueueWorld(Kind::Move, to);
    QueueWorld(Kind::Up, to);
}

void PointerHands::TapScreen(engine::Vector2 screen) {
    ++gestures_;
    steps_.push_back({Kind::Down, screen});
    steps_.push_back({Kind::Up, screen});
}

void PointerHands::Type(const std::string& text) {
    Step step{Kind::Text, {}};
    step.text = text;
    steps_.push_back(step);
}

void PointerHands::DragScreen(engine::Vector2 from, engine::Vector2 to, int steps,
                              float holdSeconds) {
    ++gestures_;
    steps = std::max(steps, 1);
    steps_.push_back({Kind::Down, from});
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        steps_.push_back({Kind::Move, from + (to - from) * t});
    }
    // Held still for a frame over the target, so contacts made by the last move are seen.
    steps_.push_back({Kind::Move, to});
    if (holdSeconds > 0) {
        steps_.push_back({Kind::Pause, {}, holdSeconds});
        steps_.push_back({Kind::Move, to});
    }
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
    if (step.kind == Kind::Text) {
        engine::World::Current().GetSubsystem<engine::UISystem>().QueueText(step.text);
        return;
    }
    if (step.inWorld) step.screen = ToScreen(step.world);
    if (step.onControl) {
        // A control gone before its tap is a tap not made; a finger already down lifts where it
        // was.
        if (step.control)
            step.screen = CentreOf(*step.control);
        else if (step.kind == Kind::Up && down_)
            step.screen = last_;
        else
            return;
    }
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
        case Kind::Text:
            return;
    }
    last_ = step.screen;
}

void PointerHands::Cancel() {
    steps_.clear();
    // Ends a running pause too, so the next gesture need not wait it out.
    pausedUntil_ = 0;
    if (down_) {
        engine::Input::QueuePointerUp(last_);
        down_ = false;
    }
}

}  // namespace Autoplay

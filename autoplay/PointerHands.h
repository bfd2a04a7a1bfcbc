#pragma once
// The autoplayer's hands: gestures become pointer events fed to the engine's input queue one per
// frame, exactly as a finger's would arrive. A gesture aimed at the world is turned into screen
// pixels when each event is sent, not when it is queued, so a screen that turns or resizes between
// the two still gets the finger where the thing now stands.

#include <deque>
#include <string>

#include "autoplay/GamePlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

namespace Autoplay {

class PointerHands : public Hands {
  public:
    void Tap(engine::Vector3 world) override;
    void Drag(engine::Vector3 from, engine::Vector3 to, int steps = 12) override;
    void Pause(float seconds) override;
    bool Busy() const override { return !steps_.empty() || pausedUntil_ > now_; }

    // Screen pixels, for controls on a canvas.
    void TapScreen(engine::Vector2 screen);
    // The middle of a canvas control's rectangle as it is when the finger comes down.
    void TapControl(engine::Ref<engine::GameObject> control);
    // With holdSeconds, the finger rests on `to` that long before it lifts (a drag that stops
    // rather than flicks).
    void DragScreen(engine::Vector2 from, engine::Vector2 to, int steps, float holdSeconds = 0);
    // Types text into the focused field, in its turn after the gestures queued before it.
    void Type(const std::string& text);
    // Presses a canvas control and keeps the finger on it for this long (the parent gate).
    void HoldControl(engine::Ref<engine::GameObject> control, float seconds);

    // Sends the next event when one is due; call once a frame with the game time.
    void Feed(double now);
    // Drops whatever is queued (the scene changed under the gesture), lifting a finger still down.
    void Cancel();
    long gestures() const { return gestures_; }

  private:
    enum class Kind { Down, Move, Up, Pause, Text };
    struct Step {
        Kind kind;
        engine::Vector2 screen;
        float seconds = 0;
        bool inWorld = false;
        engine::Vector3 world;
        bool onControl = false;
        engine::Ref<engine::GameObject> control;
        std::string text;
    };
    static engine::Vector2 ToScreen(engine::Vector3 world);
    static engine::Vector2 CentreOf(const engine::GameObject& control);
    void QueueWorld(Kind kind, engine::Vector3 world);

    std::deque<Step> steps_;
    double now_ = 0;
    double pausedUntil_ = 0;
    bool down_ = false;
    engine::Vector2 last_;
    long gestures_ = 0;
};

}  // namespace Autoplay

#pragma once
// The backend with no window: a virtual screen of a chosen size and a virtual clock that advances a
// fixed amount per frame, so runs are fast and repeatable. Pictures and clips keep the sizes and
// lengths read from their files; nothing is drawn or played.
//
// While a request is in flight the virtual clock keeps pace with the wall clock: a scene that
// waits for a service gives it the same seconds of real time as a child's tablet would, instead of
// running out of patience in a few milliseconds.

#include <functional>

#include "engine/core/World.h"

namespace engine {

class HeadlessBackend {
  public:
    static constexpr double kDefaultFrame = 1.0 / 60.0;

    // What the backend asks of the real world; tests give their own.
    struct Pacing {
        // Whether a request is in flight (by default: any HTTP request still running).
        std::function<bool()> waiting;
        // Seconds of the wall clock (by default: a steady clock).
        std::function<double()> wallSeconds;
        // Lets this many seconds of the wall clock pass (by default: sleeps).
        std::function<void(double)> sleep;
    };

    // Sets the virtual screen and installs the input and physics subsystems in the world.
    explicit HeadlessBackend(World& world, int width = 1920, int height = 1080);

    void SetScreenSize(int width, int height);
    void SetPacing(Pacing pacing) { pacing_ = std::move(pacing); }

    // Runs `frames` frames of frameSeconds each, or with frames < 0 until Quit() is called.
    // Returns the number of frames run.
    long Run(long frames, double frameSeconds = kDefaultFrame);
    void Quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

  private:
    World& world_;
    Pacing pacing_;
    bool quit_ = false;
};

}  // namespace engine

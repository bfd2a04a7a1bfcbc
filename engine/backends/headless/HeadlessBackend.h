#pragma once
// The backend with no window: a virtual screen of a chosen size and a virtual clock that advances a
// fixed amount per frame, so runs are fast and repeatable. Pictures and clips keep the sizes and
// lengths read from their files; nothing is drawn or played.

#include "engine/core/World.h"

namespace engine {

class HeadlessBackend {
  public:
    static constexpr double kDefaultFrame = 1.0 / 60.0;

    // Sets the virtual screen and installs the input and physics subsystems in the world.
    explicit HeadlessBackend(World& world, int width = 1920, int height = 1080);

    void SetScreenSize(int width, int height);

    // Runs `frames` frames of frameSeconds each, or with frames < 0 until Quit() is called.
    // Returns the number of frames run.
    long Run(long frames, double frameSeconds = kDefaultFrame);
    void Quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

  private:
    World& world_;
    bool quit_ = false;
};

}  // namespace engine

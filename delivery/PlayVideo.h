#pragma once
// Plays the introduction video once per installation, on the first start, before the first menu.

#include <memory>

#include "engine/core/Component.h"

class PlayVideo : public engine::Component {
  public:
    static constexpr const char* kVideoFile = "scene 1 revised1 - 2.mp4";
    static constexpr const char* kPlayedKey = "HasPlayedInitalVideo";

    // Marked complete once the video has played or was not due; the loading scene waits on it.
    struct Flag {
        bool complete = false;
    };
    std::shared_ptr<Flag> wait;

    bool Complete() const { return wait && wait->complete; }

  protected:
    void Start() override;
};

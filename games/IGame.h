#pragma once
// What the games master controller needs from every mini-game.

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

namespace Games {

class IGame {
  public:
    virtual ~IGame() = default;
    // False when the game cannot be played with the words it has; the controller then skips it.
    virtual bool Begin() = 0;
    virtual void PlaySound(const engine::AudioClipPtr& clip) = 0;
    virtual void Disable() = 0;
    virtual void SetSound(const std::string& sound) = 0;
    virtual engine::Ref<engine::Animator> GetZibbo() = 0;
};

}  // namespace Games

#pragma once
// Plays find the sound: taps the choices whose spelling is one of the sound's until each has gone
// gold, with a wrong choice now and then as the configured share asks.

#include "autoplay/GamePlayer.h"

namespace Autoplay {

class FindTheSoundPlayer : public GamePlayer {
  public:
    void Act(Turn& turn) override;
};

}  // namespace Autoplay

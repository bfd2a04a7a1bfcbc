#pragma once
// Plays find the sound: taps the choices whose spelling is one of the sound's, each once, with a
// wrong choice now and then as the configured share asks.

#include <set>
#include <string>

#include "autoplay/GamePlayer.h"

namespace Autoplay {

class FindTheSoundPlayer : public GamePlayer {
  public:
    void BeginRound(Turn& turn) override;
    void Act(Turn& turn) override;

  private:
    // The right choices already tapped this round (they have turned gold).
    std::set<std::string> tapped_;
};

}  // namespace Autoplay

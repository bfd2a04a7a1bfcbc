#pragma once
// Plays how letters work: drags each tile onto the letters of the word that spell its sound, or
// now and then onto letters of another sound, as the configured share asks.

#include "autoplay/GamePlayer.h"

namespace Autoplay {

class HowLettersWorkPlayer : public GamePlayer {
  public:
    void Act(Turn& turn) override;
};

}  // namespace Autoplay

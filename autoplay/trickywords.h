#pragma once
// Plays tricky words: taps the card of the word the game says, or now and then another card, as
// the configured share asks.

#include "autoplay/GamePlayer.h"

namespace Autoplay {

class TrickyWordsPlayer : public GamePlayer {
  public:
    void Act(Turn& turn) override;
};

}  // namespace Autoplay

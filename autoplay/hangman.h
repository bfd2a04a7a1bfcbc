#pragma once
// Plays hangman: drags the spelling that completes the pictured word onto the blank, or now and
// then a wrong one, as the configured share asks.

#include "autoplay/GamePlayer.h"

namespace Autoplay {

class HangmanPlayer : public GamePlayer {
  public:
    void Act(Turn& turn) override;
};

}  // namespace Autoplay

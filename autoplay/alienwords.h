#pragma once
// Plays alien words: drags a made-up word to the mascot's mouth and a real word to the book, or
// now and then the other way round, as the configured share asks.

#include "autoplay/GamePlayer.h"

namespace Autoplay {

class AlienWordsPlayer : public GamePlayer {
  public:
    void Act(Turn& turn) override;
};

}  // namespace Autoplay

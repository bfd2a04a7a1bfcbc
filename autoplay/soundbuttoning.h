#pragma once
// Plays sound buttoning: drags the button of the next sound not yet found under that sound's
// letters, or now and then a button under letters that are no sound of the word, as the
// configured share asks.

#include "autoplay/GamePlayer.h"

namespace Autoplay {

class SoundButtoningPlayer : public GamePlayer {
  public:
    void Act(Turn& turn) override;
};

}  // namespace Autoplay

#pragma once
// Plays the two picture games: matching pictures (one picture, two words) and picture matching
// (three pictures, three words). Drags the word that names an open picture onto it, or now and
// then another word, as the configured share asks.

#include "autoplay/GamePlayer.h"

namespace Autoplay {

class MatchingPicturesPlayer : public GamePlayer {
  public:
    void Act(Turn& turn) override;
};

class PictureMatchingPlayer : public GamePlayer {
  public:
    void Act(Turn& turn) override;
};

}  // namespace Autoplay

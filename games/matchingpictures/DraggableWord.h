#pragma once
// A written word of matching pictures that the child drags onto the picture.

#include "games/matchingpictures/MatchableWord.h"

namespace Games::MatchingPictures {

class DraggableWord : public MatchableWord {
  public:
    // The colour every word of this game is laid out in; Begin sets it to the phase colour.
    static inline engine::Color color = engine::Color::White();

  protected:
    engine::Color LayoutColor() const override { return color; }
    engine::Vector3 PlacedOffset() const override { return {0, -4.5f, 0}; }
};

}  // namespace Games::MatchingPictures

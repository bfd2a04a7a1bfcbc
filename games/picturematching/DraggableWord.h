#pragma once
// A written word of picture matching that the child drags onto one of the three pictures.

#include "games/matchingpictures/MatchableWord.h"

namespace Games::PictureMatching {

class DraggableWord : public MatchingPictures::MatchableWord {
  public:
    // The colour every word of this game is laid out in; Begin sets it to the phase colour.
    static inline engine::Color color = engine::Color::White();

  protected:
    engine::Color LayoutColor() const override { return color; }
    // The pictures of a row are smaller than the single one of matching pictures.
    engine::Vector3 PlacedOffset() const override { return {0, -3.5f, 0}; }
    void OnDrop() override;
};

}  // namespace Games::PictureMatching

#pragma once
// A picture of picture matching; it reports its matches to the game.

#include "games/matchingpictures/MatchablePicture.h"

namespace Games::PictureMatching {

class PictureMatchingGame;

class DraggablePicture : public MatchingPictures::MatchablePicture {
  public:
    engine::Ref<PictureMatchingGame> Game;

    void Notify(const std::string& message, const std::string& picture,
                const WordPtr& word) override;
};

}  // namespace Games::PictureMatching

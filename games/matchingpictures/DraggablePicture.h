#pragma once
// The picture of matching pictures; it reports its matches to the game.

#include "games/matchingpictures/MatchablePicture.h"

namespace Games::MatchingPictures {

class MatchingPicturesGame;

class DraggablePicture : public MatchablePicture {
  public:
    engine::Ref<MatchingPicturesGame> Game;

    void Notify(const std::string& message, const std::string& picture,
                const WordPtr& word) override;
};

}  // namespace Games::MatchingPictures

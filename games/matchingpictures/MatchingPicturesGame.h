#pragma once
// Matching pictures: one picture over its drop zone marker and two written words in the phase
// colour, the picture's own word and another word of the sound. The child drags the word that
// names the picture onto it; the right one settles below the picture and is sounded out, and the
// game is won.

#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "games/matchingpictures/DraggablePicture.h"
#include "games/matchingpictures/DraggableWord.h"
#include "games/matchingpictures/WordPictureGame.h"

namespace Games::MatchingPictures {

class MatchingPicturesGame : public WordPictureGame {
  public:
    static constexpr const char* kDropZonePath = "MatchingPictures/DropZone";

    // The first two are used.
    std::vector<engine::Ref<DraggableWord>> WordObjects;
    // The first one is used; any others stay blank.
    std::vector<engine::Ref<DraggablePicture>> PictureObjects;

    // False when fewer than two words are at hand.
    bool Begin() override;
    void Reset() override;

    void SetGame(const engine::Ref<DraggablePicture>& picture);
    // "Win" or "Fail" from a picture, with the text of its word and the word checked.
    void Notify(const std::string& Message, const std::string& Picture, const WordPtr& Word);
    engine::Routine playWinWord(std::string picture, WordPtr winWord);

  protected:
    void Start() override;
};

}  // namespace Games::MatchingPictures

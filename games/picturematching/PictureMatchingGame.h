#pragma once
// Picture matching: three pictures in a row, each over its own drop zone marker, and three
// written words in a shuffled order, one for each picture. Every right word settles below its
// picture and is sounded out; a wrong one costs a life and glides back. Three matches win.

#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "games/matchingpictures/WordPictureGame.h"
#include "games/picturematching/DraggablePicture.h"
#include "games/picturematching/DraggableWord.h"

namespace Games::PictureMatching {

class PictureMatchingGame : public MatchingPictures::WordPictureGame {
  public:
    // Marker k (from 1) belongs to the k-th picture of the scene's own order.
    static std::string DropZonePath(int k);

    // Three of each are used; Begin shuffles both lists in place.
    std::vector<engine::Ref<DraggableWord>> WordObjects;
    std::vector<engine::Ref<DraggablePicture>> PictureObjects;
    // PictureObjects in the scene's order, taken before shuffling.
    std::vector<engine::Ref<DraggablePicture>> orderedPictureObjects;

    // False when fewer than three words are at hand.
    bool Begin() override;
    void Reset() override;

    void SetGame(const engine::Ref<DraggablePicture>& picture);
    void Notify(const std::string& Message, const std::string& Picture, const WordPtr& Word);
    engine::Routine playWinWord(std::string picture, WordPtr winWord);

  protected:
    void Start() override;

  private:
    void SetLockedAll(bool locked);
};

}  // namespace Games::PictureMatching

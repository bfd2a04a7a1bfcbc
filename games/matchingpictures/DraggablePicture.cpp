/*
 * Passes a picture's "Win" or "Fail" to its game with the arguments unchanged; with no Game set,
 * it logs an error and the result goes no further.
 */
#include "games/matchingpictures/DraggablePicture.h"

#include "engine/core/Debug.h"
#include "games/matchingpictures/MatchingPicturesGame.h"

namespace Games::MatchingPictures {

void DraggablePicture::Notify(const std::string& message, const std::string& picture,
                              const WordPtr& word) {
    if (!Game) {
        engine::Debug::LogError("Matching pictures: the picture of \"" + picture +
                                "\" has no game to tell");
        return;
    }
    Game->Notify(message, picture, word);
}

}  // namespace Games::MatchingPictures

/*
 * Forwards the result of a drop, as the picture judged it, to the picture matching game; a picture
 * with no Game set logs an error and stops there.
 */
#include "games/picturematching/DraggablePicture.h"

#include "engine/core/Debug.h"
#include "games/picturematching/PictureMatchingGame.h"

namespace Games::PictureMatching {

void DraggablePicture::Notify(const std::string& message, const std::string& picture,
                              const WordPtr& word) {
    if (!Game) {
        engine::Debug::LogError("Picture matching: the picture of \"" + picture +
                                "\" has no game to tell");
        return;
    }
    Game->Notify(message, picture, word);
}

}  // namespace Games::PictureMatching

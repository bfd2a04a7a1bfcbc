#include "games/picturematching/DraggableWord.h"

#include <string>

#include "engine/core/Debug.h"

namespace Games::PictureMatching {

void DraggableWord::OnDrop() {
    engine::Debug::LogDebug("hit colliders : " + std::to_string(Colliders.size()));
}

}  // namespace Games::PictureMatching

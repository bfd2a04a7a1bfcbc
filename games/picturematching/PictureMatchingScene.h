#pragma once
// Picture matching as the "Game" scene holds it: three pictures in a row, each over its numbered
// drop zone marker, and three words below them.

#include "engine/core/GameObject.h"
#include "games/picturematching/PictureMatchingGame.h"

namespace Games::PictureMatching {

// Adds the game to gameObject (the object with the game's camera, named "PictureMatching") and
// makes its pieces under it. The scene wires the game's Controller and Zibbo.
engine::Ref<PictureMatchingGame> BuildPictureMatchingGame(
    const engine::Ref<engine::GameObject>& gameObject);

}  // namespace Games::PictureMatching

#pragma once
// Matching pictures as the "Game" scene holds it: the picture at the top over its drop zone
// marker, the two words side by side below.

#include "engine/core/GameObject.h"
#include "games/matchingpictures/MatchingPicturesGame.h"

namespace Games::MatchingPictures {

// Adds the game to gameObject (the object with the game's camera, named "MatchingPictures") and
// makes its pieces under it. The scene wires the game's Controller and Zibbo.
engine::Ref<MatchingPicturesGame> BuildMatchingPicturesGame(
    const engine::Ref<engine::GameObject>& gameObject);

}  // namespace Games::MatchingPictures

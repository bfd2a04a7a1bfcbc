#pragma once
// The find the sound game as the "Game" scene holds it: the game on the object that carries its
// camera, and seven choices laid out in two rows below the mascot's corner.

#include "engine/core/GameObject.h"
#include "games/findthesound/FindTheSoundGame.h"

namespace Games::FindTheSound {

// Adds the game to gameObject (the object with the game's camera) and makes its choices under it.
// The scene wires the game's Controller and Zibbo.
engine::Ref<FindTheSoundGame> BuildFindTheSoundGame(
    const engine::Ref<engine::GameObject>& gameObject);

}  // namespace Games::FindTheSound

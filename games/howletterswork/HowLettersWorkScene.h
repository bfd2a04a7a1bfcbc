#pragma once
// How letters work as the "Game" scene holds it: the game on the object that carries its camera,
// and in front of that camera "Games/HowLettersWork" with the word's parent "Word" and the tile
// slots under "Letters", two rows of four below the word.

#include "engine/core/GameObject.h"
#include "games/howletterswork/HowLettersWorkGame.h"

namespace Games::HowLettersWork {

// One more than the longest word of the sample curriculum has sounds (elephant: seven).
constexpr int kTileSlots = 8;

// Adds the game to gameObject and builds its word parent and tile slots. The scene wires the
// game's Controller and Zibbo.
engine::Ref<HowLettersWorkGame> BuildHowLettersWorkGame(
    const engine::Ref<engine::GameObject>& gameObject);

}  // namespace Games::HowLettersWork

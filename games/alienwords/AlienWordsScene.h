#pragma once
// Alien words as the "Game" scene holds it: the game on the object that carries its camera, the
// word to drag at the top in the middle, and the book in the corner opposite the mascot's. The
// mascot's mouth and poses are the scene's own (it is shared by the games).

#include "engine/core/GameObject.h"
#include "games/alienwords/AlienWordsGame.h"

namespace Games::AlienWords {

// Adds the game to gameObject and builds its word and book. The scene wires the game's Controller
// and Zibbo.
engine::Ref<AlienWordsGame> BuildAlienWordsGame(const engine::Ref<engine::GameObject>& gameObject);

}  // namespace Games::AlienWords

#pragma once
// The hangman game as the "Game" scene holds it: the game on the object that carries its camera,
// the picture at the top, the word in the middle, the spelling buttons below, and the four button
// templates.

#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "games/hangman/HangmanGame.h"

namespace Games::Hangman {

// Adds the game to gameObject (the object with the game's camera) and makes its parts under it.
// The scene wires the game's Controller and Zibbo.
engine::Ref<HangmanGame> BuildHangmanGame(const engine::Ref<engine::GameObject>& gameObject);

// A button for spellings of `letters` characters (1 to 3; a split digraph is 3): a Distractor with
// a trigger box, a background in AllSprites and the character sprites in LetterSprites.
engine::Resources::Template DistractorTemplate(int letters);

}  // namespace Games::Hangman

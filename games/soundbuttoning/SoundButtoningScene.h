#pragma once
// Sound buttoning as the "Game" scene holds it: the word in the upper middle and, below it, one
// button for each kind of spelling the game's words hold (".", "-" and "*"; no word with a split
// digraph is ever chosen, so a "?" button could only ever cost a life).

#include "engine/core/GameObject.h"
#include "games/soundbuttoning/SoundButtoningGame.h"

namespace Games::SoundButtoning {

// Adds the game to gameObject (the object with the game's camera) and makes its parts under it.
// The scene wires the game's Controller and Zibbo.
engine::Ref<SoundButtoningGame> BuildSoundButtoningGame(
    const engine::Ref<engine::GameObject>& gameObject);

// A button of that symbol under parent, reporting to game, resting at localPosition.
engine::Ref<SoundButton> BuildSoundButton(const std::string& symbol,
                                          const engine::Ref<SoundButtoningGame>& game,
                                          engine::Transform* parent, engine::Vector3 localPosition);

}  // namespace Games::SoundButtoning

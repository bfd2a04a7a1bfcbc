#pragma once
// Builds the tricky words game into its slot of the game scene: the game component, and its own
// canvas of word cards under a speaker button that says the word again.

#include "engine/core/GameObject.h"
#include "games/trickywords/TrickyWordsGame.h"

namespace Games::TrickyWords {

engine::Ref<TrickyWordsGame> BuildTrickyWordsGame(
    const engine::Ref<engine::GameObject>& gameObject);

}  // namespace Games::TrickyWords

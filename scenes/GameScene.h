#pragma once
// The "Game" scene: the void camera, one object with its own camera per mini-game, the games
// master controller, the completion dialog, the mascot, the experience bar and the top bar.
//
// There is a slot for each game of the list of mini-games (games/MiniGames.h), filled by the game's
// own builder, which adds its component (and whatever pieces it needs) to the game's object. A
// builder set here stands in for the game's own; one set empty leaves the slot empty, and the
// controller skips that game when its turn comes.

#include <functional>

#include "engine/core/GameObject.h"
#include "games/GamesMasterController.h"

using MiniGameBuilder =
    std::function<engine::Ref<Games::VeltoGame>(const engine::Ref<engine::GameObject>& gameObject)>;

void SetMiniGameBuilder(const Games::GamesMasterController::Game& game, MiniGameBuilder builder);
// Every game back to its own builder.
void ClearMiniGameBuilders();

// Registers "Game" with the scene manager (and what the top bar needs).
void RegisterGameScene();
// Builds the scene into the current world (what loading "Game" does).
void BuildGameScene();

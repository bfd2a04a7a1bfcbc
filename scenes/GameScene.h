#pragma once
// The "Game" scene: the void camera, one object with its own camera per mini-game, the games
// master controller, the completion dialog, the mascot, the experience bar and the top bar.
//
// Each mini-game fills its slot with a builder that adds its component (and whatever pieces it
// needs) to the game's object. A slot without a builder stays empty, and the controller skips that
// game when its turn comes.

#include <functional>

#include "engine/core/GameObject.h"
#include "games/GamesMasterController.h"

using MiniGameBuilder =
    std::function<engine::Ref<Games::VeltoGame>(const engine::Ref<engine::GameObject>& gameObject)>;

void SetMiniGameBuilder(Games::GamesMasterController::Game game, MiniGameBuilder builder);
void ClearMiniGameBuilders();

// Registers "Game" with the scene manager (and what the top bar needs).
void RegisterGameScene();
// Builds the scene into the current world (what loading "Game" does).
void BuildGameScene();

#pragma once
// A tablet opens its on-screen keyboard only for a real editable element of the page, and a
// password manager fills only those: the page keeps one <input> over each text field the game
// draws, and what is typed, pasted or filled there goes into the field. The game still draws the
// field; the element is there to be touched, focused and typed into.

#include "engine/core/World.h"
#include "engine/platform/GameArea.h"

namespace engine {

// Tells the page where the visible text fields are now (only when that changed since the last
// call), in the canvas's pixels; area is where the game is drawn inside the canvas.
void SyncPageTextFields(World& world, const GameArea& area);

}  // namespace engine

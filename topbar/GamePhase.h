#pragma once
// The phase of the sequence being played, as the game controller holds it. The bar sits below the
// games, so it only asks; the layer that knows both installs the answer. Until one is installed
// there is no phase (-1), as before any sound is chosen.

#include <functional>

namespace TopBar {

using GamePhaseLookup = std::function<int()>;

// An empty lookup takes the answer away again.
void SetGamePhaseLookup(GamePhaseLookup lookup);
int GamePhase();

}  // namespace TopBar

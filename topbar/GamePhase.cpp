/*
 * Holds the lookup in a function-local static, so it is constructed before its first use, even
 * during static initialisation.
 */
#include "topbar/GamePhase.h"

namespace TopBar {

namespace {
GamePhaseLookup& Installed() {
    static GamePhaseLookup lookup;
    return lookup;
}
}  // namespace

void SetGamePhaseLookup(GamePhaseLookup lookup) {
    Installed() = std::move(lookup);
}

int GamePhase() {
    return Installed() ? Installed()() : -1;
}

}  // namespace TopBar

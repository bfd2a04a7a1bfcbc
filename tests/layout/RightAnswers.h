#pragma once
// Plays the active mini-game as a child who knows the sound would, through the autoplayer's own
// player for it and its pointer hands (right answers only), one frame at a time.

#include <functional>
#include <random>

#include "autoplay/GamePlayer.h"
#include "autoplay/PointerHands.h"
#include "engine/core/Time.h"
#include "games/GamesMasterController.h"

namespace velto::test {

// Runs `frame` up to `frames` times, the player acting between them, until `stop()`; false when
// the game has no player or stop() never came true.
inline bool PlayRightAnswers(const engine::Ref<Games::GamesMasterController>& controller,
                             Games::GamesMasterController::Game game, int frames,
                             const std::function<void()>& frame,
                             const std::function<bool()>& stop) {
    using Controller = Games::GamesMasterController;
    auto player = Autoplay::MakeGamePlayer(Controller::GameName(game));
    if (!player) return false;
    Autoplay::PointerHands hands;
    std::mt19937 random(3);
    Autoplay::Turn turn{hands,
                        random,
                        [] { return false; },
                        controller,
                        controller->GamesMap[game],
                        Controller::ActiveGameStartbutton,
                        Controller::correctGraphemes,
                        Controller::Phase};
    player->BeginRound(turn);
    for (int i = 0; i < frames; ++i) {
        if (stop()) return true;
        hands.Feed(engine::Time::timeAsDouble());
        if (!hands.Busy()) player->Act(turn);
        frame();
    }
    hands.Cancel();
    return stop();
}

}  // namespace velto::test

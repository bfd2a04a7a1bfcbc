#include "autoplay/findthesound.h"

#include <algorithm>
#include <vector>

#include "engine/core/Transform.h"
#include "games/findthesound/FindTheSoundGame.h"
#include "games/findthesound/SelectableSound.h"

namespace Autoplay {

namespace {
// Long enough to hear the answer before the next tap.
constexpr float kBetweenTaps = 0.5f;

bool IsSpellingOf(const std::string& shown, const std::vector<std::string>& spellings) {
    std::string asKey = shown;
    std::replace(asKey.begin(), asKey.end(), '_', '?');
    return std::find(spellings.begin(), spellings.end(), shown) != spellings.end() ||
           std::find(spellings.begin(), spellings.end(), asKey) != spellings.end();
}
}  // namespace

void FindTheSoundPlayer::Act(Turn& turn) {
    auto game = turn.game.As<Games::FindTheSound::FindTheSoundGame>();
    if (!game) return;
    std::vector<engine::Ref<engine::GameObject>> right, wrong;
    for (auto& choice : game->placements) {
        if (!choice || !choice->activeInHierarchy()) continue;
        auto selectable = choice->GetComponent<Games::FindTheSound::SelectableSound>();
        if (!selectable || !selectable->Word) continue;
        if (IsSpellingOf(selectable->Word->word, turn.spellings)) {
            // A found choice has gone gold and no longer answers; one tapped but not found (the
            // tap missed, say the screen turned under it) is tapped again.
            if (selectable->interactable) right.push_back(choice);
        } else {
            wrong.push_back(choice);
        }
    }
    // Every right choice is gold: the game is celebrating and will move on by itself.
    if (right.empty()) return;

    bool answerWrong = turn.answerWrong() && !wrong.empty();
    auto& pool = answerWrong ? wrong : right;
    auto& choice = pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(turn.random)];
    turn.hands.Tap(choice->transform().position());
    turn.hands.Pause(kBetweenTaps);
}

}  // namespace Autoplay

VELTO_GAME_PLAYER("FindTheSound", Autoplay::FindTheSoundPlayer)

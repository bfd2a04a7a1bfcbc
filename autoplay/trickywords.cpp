#include "autoplay/trickywords.h"

#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "games/trickywords/TrickyWordsGame.h"

namespace Autoplay {

namespace {
// A wrong tap costs its life a moment later and the word is said again; a right one shows the
// tricky part before the next round. Waiting those out keeps one answer per tap.
constexpr float kAfterWrong = 1.2f;
constexpr float kAfterRight = 1.8f;

// Where a card lies in the world of the camera that takes the taps.
bool CardCentre(const engine::GameObject& card, engine::Vector3& world) {
    auto rect = card.GetComponent<engine::RectTransform>();
    auto camera = engine::Camera::main();
    if (!rect || !camera) return false;
    engine::Rect box = rect->worldRect();
    world = camera->ScreenToWorldPoint({box.x + box.width / 2, box.y + box.height / 2, 0});
    return true;
}
}  // namespace

void TrickyWordsPlayer::Act(Turn& turn) {
    auto game = turn.game.As<Games::TrickyWords::TrickyWordsGame>();
    if (!game) return;
    // What the child has just heard said.
    const Games::TrickyWords::TrickyWord* heard = game->Heard();
    if (!heard) return;
    std::vector<engine::Ref<engine::GameObject>> right, wrong;
    for (auto& choice : game->Choices) {
        if (!choice.card || !choice.card->activeInHierarchy()) continue;
        (choice.word.text == heard->text ? right : wrong).push_back(choice.card);
    }
    if (right.empty()) return;
    bool answerWrong = turn.answerWrong() && !wrong.empty();
    auto& pool = answerWrong ? wrong : right;
    auto& card = pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(turn.random)];
    engine::Vector3 world;
    if (!CardCentre(*card, world)) return;
    turn.hands.Tap(world);
    turn.hands.Pause(answerWrong ? kAfterWrong : kAfterRight);
}

}  // namespace Autoplay

VELTO_GAME_PLAYER("TrickyWords", Autoplay::TrickyWordsPlayer)

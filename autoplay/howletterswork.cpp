#include "autoplay/howletterswork.h"

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "games/DragAndDropBehaviour.h"
#include "games/howletterswork/DraggableSound.h"
#include "games/howletterswork/HowLettersWorkGame.h"

namespace Autoplay {

namespace {
using Games::HowLettersWork::DraggableSound;
using Games::HowLettersWork::HowLettersWorkGame;

// A wrong drop costs its life a second later; waiting that out keeps one answer per drop.
constexpr float kAfterWrong = 1.3f;
constexpr float kAfterRight = 0.3f;

// The letters of one sound of the word that no tile has taken yet, as a child sees them: still
// grey, with the tile's place over them.
struct Place {
    std::string spelling;
    std::vector<engine::Ref<engine::GameObject>> letters;
};

std::vector<Place> OpenPlaces(const Games::Word& word) {
    std::vector<Place> places;
    for (const Games::SoundPtr& sound : word.Sounds) {
        Place place{sound->sound, {}};
        bool open = !sound->Letters.empty();
        for (const Games::LetterPtr& letter : sound->Letters) {
            if (!letter->gameObject || !letter->gameObject->GetComponent<engine::BoxCollider2D>())
                open = false;
            place.letters.push_back(letter->gameObject);
        }
        if (open) places.push_back(place);
    }
    return places;
}

// The middle of the row from the first letter's left edge to the last one's right edge.
engine::Vector3 Middle(const Place& place) {
    auto first = place.letters.front()->GetComponent<engine::SpriteRenderer>();
    auto last = place.letters.back()->GetComponent<engine::SpriteRenderer>();
    engine::Vector3 a = first->bounds().min();
    engine::Vector3 b = last->bounds().max();
    return {(a.x + b.x) / 2, place.letters.front()->transform().position().y,
            place.letters.front()->transform().position().z};
}
}  // namespace

void HowLettersWorkPlayer::Act(Turn& turn) {
    auto game = turn.game.As<HowLettersWorkGame>();
    if (!game) return;
    auto word = game->CurrentWord();
    if (!word || game->wordLetters.empty()) return;

    std::vector<engine::Ref<DraggableSound>> tiles;
    for (auto& tile : game->Slots()) {
        if (!tile || !tile->gameObject().activeInHierarchy() || !tile->word()) continue;
        auto drag = tile->GetComponent<Games::DragAndDropBehaviour>();
        // A tile on its way home is picked up again once it is there.
        if (drag && drag->Returning) return;
        tiles.push_back(tile);
    }
    // Every tile is placed: the word is being sounded out.
    if (tiles.empty()) return;
    std::vector<Place> places = OpenPlaces(*word);
    if (places.empty()) return;

    auto tile = tiles[std::uniform_int_distribution<size_t>(0, tiles.size() - 1)(turn.random)];
    const std::string& spelling = tile->word()->word;
    const Place* right = nullptr;
    std::vector<const Place*> wrong;
    for (const Place& place : places) {
        if (place.spelling == spelling) {
            if (!right) right = &place;
        } else {
            wrong.push_back(&place);
        }
    }
    if (!right) return;
    bool answerWrong = turn.answerWrong() && !wrong.empty();
    const Place* target =
        answerWrong ? wrong[std::uniform_int_distribution<size_t>(0, wrong.size() - 1)(turn.random)]
                    : right;
    turn.hands.Drag(tile->transform().position(), Middle(*target));
    turn.hands.Pause(answerWrong ? kAfterWrong : kAfterRight);
}

}  // namespace Autoplay

VELTO_GAME_PLAYER("HowLettersWork", Autoplay::HowLettersWorkPlayer)

#include "games/howletterswork/HowLettersWorkScene.h"

#include <string>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "games/howletterswork/DraggableSound.h"

namespace Games::HowLettersWork {

namespace {
// The content stands this far in front of the game's camera.
constexpr float kContentDepth = 10;
// The word, to the right of the mascot's corner on wide and square screens alike.
const engine::Vector3 kWordPlace{3, 3.4f, 0};
constexpr float kWordScale = 1.6f;
// A tile's card and resting touch area are 2 x 2 of its own units; at this scale that is 4 units,
// a fifth of the screen's height: easy for a small finger.
constexpr float kTileScale = 2;
// The spelling on a tile is drawn as large as the word's letters, so a tile held over its letters
// covers them exactly. Together with the tile's scale this makes a held tile's narrowed collider
// twice the middle of its letters as the word measures them, which reaches every letter of a
// spelling centred over it and no neighbour.
constexpr float kSpellingScale = kWordScale / kTileScale;
// Lifts the spelling by the half unit its letters are lowered by, to the middle of the card.
constexpr float kSpellingLift = 0.5f * kSpellingScale;
constexpr float kColumnStep = 4.5f;
const float kRows[] = {-1.9f, -6.9f};
constexpr int kCardOrder = 40;

engine::Ref<engine::GameObject> GamesRoot() {
    if (auto existing = engine::GameObject::Find("Games")) return existing;
    return engine::GameObject::Create("Games");
}

void BuildSlot(int index, const engine::Ref<engine::GameObject>& letters,
               const engine::Ref<HowLettersWorkGame>& game) {
    auto slot = engine::GameObject::Create("Tile" + std::to_string(index), &letters->transform());
    int column = index % 4;
    int row = index / 4;
    slot->transform().SetLocalPosition(
        {(static_cast<float>(column) - 1.5f) * kColumnStep, kRows[row % 2], 0});
    slot->transform().SetLocalScale({kTileScale, kTileScale, 1});

    auto card = engine::GameObject::Create("Card", &slot->transform());
    auto cardSprite = card->AddComponent<engine::SpriteRenderer>();
    cardSprite->sprite = engine::Resources::Load<engine::Sprite>("HowLettersWork/tile");
    cardSprite->sortingOrder = kCardOrder;
    cardSprite->SetEnabled(false);

    auto spelling = engine::GameObject::Create("Spelling", &slot->transform());
    spelling->transform().SetLocalPosition({0, kSpellingLift, 0});
    spelling->transform().SetLocalScale({kSpellingScale, kSpellingScale, 1});

    auto box = slot->AddComponent<engine::BoxCollider2D>();
    box->size = {DraggableSound::kRestSize, DraggableSound::kRestSize};
    auto tile = slot->AddComponent<DraggableSound>();
    tile->Spelling = spelling;
    tile->Card = cardSprite;
    tile->game = game;
}
}  // namespace

engine::Ref<HowLettersWorkGame> BuildHowLettersWorkGame(
    const engine::Ref<engine::GameObject>& gameObject) {
    auto game = gameObject->AddComponent<HowLettersWorkGame>();
    game->click = engine::Resources::Load<engine::AudioClip>("Sounds/Sound Effects/click");
    game->win = engine::Resources::Load<engine::AudioClip>("Sounds/Sound Effects/ding_magic");
    game->fail = engine::Resources::Load<engine::AudioClip>("Sounds/Sound Effects/fail");

    auto content = engine::GameObject::Create("HowLettersWork", &GamesRoot()->transform());
    content->transform().SetPosition(gameObject->transform().position() +
                                     engine::Vector3(0, 0, kContentDepth));
    auto word = engine::GameObject::Create("Word", &content->transform());
    word->transform().SetLocalPosition(kWordPlace);
    word->transform().SetLocalScale({kWordScale, kWordScale, 1});
    auto letters = engine::GameObject::Create("Letters", &content->transform());
    for (int i = 0; i < kTileSlots; ++i)
        BuildSlot(i, letters, game);
    return game;
}

}  // namespace Games::HowLettersWork

#include "games/findthesound/FindTheSoundScene.h"

#include <string>

#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "games/WidePhoneLayout.h"
#include "games/findthesound/FindTheSoundGame.h"
#include "games/findthesound/SelectableSound.h"

namespace Games::FindTheSound {

namespace {
// Four above, three below, clear of the mascot's corner at the top left; wide enough apart for a
// small finger, narrow enough for a 4:3 screen.
constexpr engine::Vector3 kPlaces[] = {{-6.75f, 0, 0},  {-2.25f, 0, 0},    {2.25f, 0, 0},
                                       {6.75f, 0, 0},   {-4.5f, -4.5f, 0}, {0, -4.5f, 0},
                                       {4.5f, -4.5f, 0}};
// Bigger than the art's own size: the screen has room, and small fingers need it.
constexpr float kChoiceScale = 1.4f;
constexpr float kCircleRadius = 1.2f;
constexpr int kCircleOrder = 10;
// On a wide phone the choices grow by a third into the width beside them: a split spelling's
// letters were 6 mm tall there.
constexpr float kPhoneScale = 1.35f;
constexpr engine::Vector3 kPhonePlace{0, -0.8f, 0};
}  // namespace

engine::Ref<FindTheSoundGame> BuildFindTheSoundGame(
    const engine::Ref<engine::GameObject>& gameObject) {
    auto game = gameObject->AddComponent<FindTheSoundGame>();
    game->win = engine::Resources::Load<engine::AudioClip>("Sounds/Sound Effects/correct");
    game->fail = engine::Resources::Load<engine::AudioClip>("Sounds/Sound Effects/error");

    auto choices = engine::GameObject::Create("Choices", &gameObject->transform());
    choices->transform().SetLocalPosition({0, -1, 0});
    int index = 0;
    for (engine::Vector3 place : kPlaces) {
        auto choice =
            engine::GameObject::Create("Choice" + std::to_string(++index), &choices->transform());
        choice->transform().SetLocalPosition(place);
        choice->transform().SetLocalScale({kChoiceScale, kChoiceScale, 1});
        auto circle = engine::GameObject::Create("sound-circ", &choice->transform());
        auto background = circle->AddComponent<engine::SpriteRenderer>();
        background->sprite = engine::Resources::Load<engine::Sprite>("LetterBoxes/O-3");
        background->sortingOrder = kCircleOrder;
        circle->transform().SetLocalScale({1.2f, 1.2f, 0});
        auto collider = choice->AddComponent<engine::CircleCollider2D>();
        collider->radius = kCircleRadius;
        choice->AddComponent<SelectableSound>();
        game->placements.push_back(choice);
    }
    gameObject->AddComponent<WidePhoneLayout>()->OnPhone(choices, kPhonePlace,
                                                         {kPhoneScale, kPhoneScale, 1});
    return game;
}

}  // namespace Games::FindTheSound

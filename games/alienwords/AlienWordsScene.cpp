#include "games/alienwords/AlienWordsScene.h"

#include <string>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "games/alienwords/AlienWordsWord.h"

namespace Games::AlienWords {

namespace {
// The content stands this far in front of the game's camera.
constexpr float kContentDepth = 10;
// Above the mascot's mouth, so that the way to it goes down and the word shrinks on it.
const engine::Vector3 kWordStart{2, 5.8f, kContentDepth};
constexpr float kWordScale = 1.2f;
// In the corner opposite the mascot's.
const engine::Vector3 kBookPlace{5.5f, -3.5f, kContentDepth};
constexpr float kBookScale = 2;
constexpr int kBookOrder = 30;
// Seconds the book shows a word going in before it closes again.
constexpr float kEatWordLength = 0.9f;
// The word keeps at least this share of its size, so it can still be read at the mouth.
constexpr float kSmallestScale = 0.6f;
// Slow enough for a child to see the word go back.
constexpr float kGlideSpeed = 20;

engine::AudioClipPtr Effect(const std::string& name) {
    return engine::Resources::Load<engine::AudioClip>("Sounds/Sound Effects/" + name);
}

engine::Ref<engine::Animator> BuildBook(const engine::Ref<engine::GameObject>& gameObject) {
    auto book = engine::GameObject::Create("Book", &gameObject->transform());
    book->transform().SetLocalPosition(kBookPlace);
    book->transform().SetLocalScale({kBookScale, kBookScale, 1});
    auto renderer = book->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = engine::Resources::Load<engine::Sprite>("Book");
    renderer->sortingOrder = kBookOrder;
    auto area = book->AddComponent<engine::BoxCollider2D>();
    area->isTrigger = true;
    auto animator = book->AddComponent<engine::Animator>();
    animator->poses["Open"] = engine::Resources::Load<engine::Sprite>("Book_Open");
    animator->poses["EatWord"] = engine::Resources::Load<engine::Sprite>("Book_EatWord");
    animator->poseLengths["Open"] = 0;
    animator->poseLengths["EatWord"] = kEatWordLength;
    animator->restTriggers = {"Close"};
    return animator;
}

engine::Ref<AlienWordsWord> BuildWord(const engine::Ref<engine::GameObject>& gameObject) {
    auto object = engine::GameObject::Create("Word", &gameObject->transform());
    object->transform().SetLocalPosition(kWordStart);
    object->transform().SetLocalScale({kWordScale, kWordScale, 1});
    auto area = object->AddComponent<engine::BoxCollider2D>();
    area->isTrigger = true;
    area->size = {1, AlienWordsWord::kColliderHeight};
    auto body = object->AddComponent<engine::Rigidbody2D>();
    body->bodyType = engine::RigidbodyType2D::Kinematic;
    auto word = object->AddComponent<AlienWordsWord>();
    word->ScaleCurve =
        engine::AnimationCurve::Linear(0, kWordScale, 1, kWordScale * kSmallestScale);
    word->ReturnSpeed = kGlideSpeed;
    return word;
}
}  // namespace

engine::Ref<AlienWordsGame> BuildAlienWordsGame(const engine::Ref<engine::GameObject>& gameObject) {
    auto game = gameObject->AddComponent<AlienWordsGame>();
    game->Book = BuildBook(gameObject);
    game->GameWord = BuildWord(gameObject);
    game->NomNomSounds = {Effect("eating"), Effect("eating_2"), Effect("eating_3")};
    game->PagesSounds = {Effect("page"), Effect("page_2"), Effect("page_3")};
    game->ErrorSound = Effect("error");
    return game;
}

}  // namespace Games::AlienWords

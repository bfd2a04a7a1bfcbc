#include "games/soundbuttoning/SoundButtoningScene.h"

#include <map>
#include <string>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "games/WidePhoneLayout.h"
#include "games/soundbuttoning/SoundButtonWord.h"

namespace Games::SoundButtoning {

namespace {
// The word is drawn large: letters of the narrow tiles are two units tall at scale 1. At this
// scale the dots (placed in the word's units) and the lines (placed in world units) stand at the
// same height under the letters.
constexpr float kWordScale = 2.5f;
// Low enough that a long word passes under the mascot in the top left corner.
constexpr engine::Vector3 kWordPlace{0, -1, 0};
// Far enough below the word that a resting button's box never reaches the letters.
constexpr engine::Vector3 kButtonsPlace{0, -7.5f, 0};
constexpr float kButtonStep = 7;
constexpr float kButtonScale = 1.8f;
// On a wide phone the buttons grow into the room beside them: a one-sound dot was 7 mm there.
constexpr float kPhoneButtonsScale = 1.4f;
constexpr engine::Vector3 kPhoneButtonsPlace{0, -7.4f, 0};
// Above the letters and their marks, so a button held over the word stays in sight.
constexpr int kButtonOrder = 55;

struct ButtonLook {
    const char* sprite;
    // The touch and contact box in the button's units (the picture is 1.2 units across). A wider
    // button reaches all the letters of its kind when held under their middle; it picks the
    // nearest ones among all it touches.
    float boxWidth;
};
const std::map<std::string, ButtonLook> kLooks = {
    {".", {"SoundButtons/monograph", 1.2f}},
    {"-", {"SoundButtons/digraph", 2.0f}},
    {"*", {"SoundButtons/trigraph", 3.0f}},
    {"?", {"SoundButtons/split", 3.0f}},
};
// The box reaches a button's height above the picture: held just under the letters, the button
// lights them without hiding them.
constexpr float kBoxHeight = 2.4f;
constexpr float kBoxOffsetY = 0.6f;
}  // namespace

engine::Ref<SoundButton> BuildSoundButton(const std::string& symbol,
                                          const engine::Ref<SoundButtoningGame>& game,
                                          engine::Transform* parent,
                                          engine::Vector3 localPosition) {
    auto look = kLooks.find(symbol);
    // Made awake at the root first: a new box fits itself to the picture when it wakes, which in
    // the inactive game slot would be later and undo the size given here.
    auto object = engine::GameObject::Create("SoundButton " + symbol);
    auto picture = object->AddComponent<engine::SpriteRenderer>();
    if (look != kLooks.end())
        picture->sprite = engine::Resources::Load<engine::Sprite>(look->second.sprite);
    picture->sortingOrder = kButtonOrder;
    auto box = object->AddComponent<engine::BoxCollider2D>();
    box->size = {look != kLooks.end() ? look->second.boxWidth : 1.2f, kBoxHeight};
    box->offset = {0, kBoxOffsetY};
    box->isTrigger = true;

    // The button's own set-up waits until it stands in its place with its symbol.
    object->SetActive(false);
    object->transform().SetParent(parent, false);
    object->transform().SetLocalPosition(localPosition);
    object->transform().SetLocalScale({kButtonScale, kButtonScale, 1});
    auto button = object->AddComponent<SoundButton>();
    button->Symbol = symbol;
    button->Game = game;
    object->SetActive(true);
    return button;
}

engine::Ref<SoundButtoningGame> BuildSoundButtoningGame(
    const engine::Ref<engine::GameObject>& gameObject) {
    auto game = gameObject->AddComponent<SoundButtoningGame>();
    game->Win = engine::Resources::Load<engine::AudioClip>("Sounds/Sound Effects/celebrate");
    game->Correct = engine::Resources::Load<engine::AudioClip>("Sounds/Sound Effects/correct");
    game->Fail = engine::Resources::Load<engine::AudioClip>("Sounds/Sound Effects/fail");

    auto word = engine::GameObject::Create("TargetWord", &gameObject->transform());
    word->transform().SetLocalPosition(kWordPlace);
    word->transform().SetLocalScale({kWordScale, kWordScale, 1});
    game->TargetWord = word->AddComponent<SoundButtonWord>();

    auto buttons = engine::GameObject::Create("Buttons", &gameObject->transform());
    buttons->transform().SetLocalPosition(kButtonsPlace);
    game->Buttons.clear();
    float x = -kButtonStep;
    for (const char* symbol : {".", "-", "*"}) {
        game->Buttons.push_back(BuildSoundButton(symbol, game, &buttons->transform(), {x, 0, 0}));
        x += kButtonStep;
    }
    gameObject->AddComponent<WidePhoneLayout>()->OnPhone(
        buttons, kPhoneButtonsPlace, {kPhoneButtonsScale, kPhoneButtonsScale, 1});
    return game;
}

}  // namespace Games::SoundButtoning

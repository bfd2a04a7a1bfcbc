#include "games/hangman/HangmanScene.h"

#include <string>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "games/WidePhoneLayout.h"
#include "games/hangman/Distractor.h"
#include "games/hangman/HangmanGame.h"

namespace Games::Hangman {

namespace {
constexpr float kButtonHeight = 2;
// Letter tiles are one unit wide with their pivot on the left edge; the button background is
// wider than its letters by this much on each side.
constexpr float kButtonMargin = 0.2f;
constexpr float kLetterDepth = -0.1f;
// Buttons stand three units apart; a three-letter button is drawn smaller so neighbours do not
// overlap.
constexpr float kTrigraphScale = 0.8f;
// A letter tile is one unit wide: a twentieth of the screen's height, too small a place for a
// small finger to drop a button on; at this scale a tile is three fortieths of it.
constexpr float kWordScale = 1.5f;
// Likewise a one-letter button, a little larger than the smallest a finger can take.
constexpr float kButtonsScale = 1.2f;
// On a wide phone the word and the buttons grow into the width: a letter of the word is a place to
// drop a button on, and was 5 mm wide there; the buttons were 6.6 mm tall.
constexpr float kPhoneWordScale = 2.95f;
constexpr float kPhoneButtonsScale = 2.1f;
constexpr engine::Vector3 kPhonePicturePlace{0, 4.1f, 0};
constexpr engine::Vector3 kPhoneWordPlace{0, -1.8f, 0};
constexpr engine::Vector3 kPhoneButtonsPlace{0, -7.5f, 0};
}  // namespace

engine::Resources::Template DistractorTemplate(int letters) {
    return [letters](engine::Transform* parent) {
        auto button = engine::GameObject::Create("Distractor", parent);
        auto distractor = button->AddComponent<Distractor>();
        float scale = letters >= 3 ? kTrigraphScale : 1.0f;
        float width = static_cast<float>(letters) + 2 * kButtonMargin;
        auto box = button->AddComponent<engine::BoxCollider2D>();
        box->size = {width * scale, kButtonHeight * scale};
        auto visual = engine::GameObject::Create("Visual", &button->transform());
        visual->transform().SetLocalScale({scale, scale, 1});

        auto background = engine::GameObject::Create("Background", &visual->transform());
        auto backgroundSprite = background->AddComponent<engine::SpriteRenderer>();
        backgroundSprite->sprite = engine::Resources::Load<engine::Sprite>("Buttons/Distractor-" +
                                                                           std::to_string(letters));
        distractor->AllSprites.push_back(backgroundSprite);

        // The letters shrink with the background: unscaled, a three-letter spelling ran over
        // the ends of its smaller button.
        for (int i = 0; i < letters; ++i) {
            auto letter =
                engine::GameObject::Create("Letter" + std::to_string(i), &button->transform());
            letter->transform().SetLocalPosition(
                {(static_cast<float>(i) - static_cast<float>(letters) / 2) * scale, 0,
                 kLetterDepth});
            letter->transform().SetLocalScale({scale, scale, 1});
            distractor->LetterSprites.push_back(letter->AddComponent<engine::SpriteRenderer>());
        }
        return button;
    };
}

engine::Ref<HangmanGame> BuildHangmanGame(const engine::Ref<engine::GameObject>& gameObject) {
    auto game = gameObject->AddComponent<HangmanGame>();
    game->click = engine::Resources::Load<engine::AudioClip>("Sounds/Sound Effects/click");
    game->win = engine::Resources::Load<engine::AudioClip>("Sounds/Sound Effects/celebrate");
    game->fail = engine::Resources::Load<engine::AudioClip>("Sounds/Sound Effects/fail");

    auto picture = engine::GameObject::Create("SubjectImage", &gameObject->transform());
    picture->transform().SetLocalPosition({0, 4, 0});
    game->SubjectImage = picture->AddComponent<engine::SpriteRenderer>();

    game->Target = engine::GameObject::Create("Target", &gameObject->transform());
    game->Target->transform().SetLocalPosition({0, -1.5f, 0});
    game->Target->transform().SetLocalScale({kWordScale, kWordScale, 1});

    game->Buttons = engine::GameObject::Create("Buttons", &gameObject->transform());
    game->Buttons->transform().SetLocalPosition({0, -6.2f, 0});
    game->Buttons->transform().SetLocalScale({kButtonsScale, kButtonsScale, 1});

    auto phone = gameObject->AddComponent<WidePhoneLayout>();
    phone->OnPhone(picture, kPhonePicturePlace);
    phone->OnPhone(game->Target, kPhoneWordPlace, {kPhoneWordScale, kPhoneWordScale, 1});
    phone->OnPhone(game->Buttons, kPhoneButtonsPlace, {kPhoneButtonsScale, kPhoneButtonsScale, 1});

    game->MonographDistractor = DistractorTemplate(1);
    game->DigraphDistractor = DistractorTemplate(2);
    game->TrigraphDistractor = DistractorTemplate(3);
    game->SplitDigraphDistractor = DistractorTemplate(3);
    return game;
}

}  // namespace Games::Hangman

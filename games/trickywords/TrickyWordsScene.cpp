#include "games/trickywords/TrickyWordsScene.h"

#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Games::TrickyWords {

namespace {
// Under the top bar and the completion dialog.
constexpr int kPanelSortingOrder = 5;
constexpr float kSpeakerSize = 170;
constexpr float kSpeakerY = 40;
}  // namespace

engine::Ref<TrickyWordsGame> BuildTrickyWordsGame(
    const engine::Ref<engine::GameObject>& gameObject) {
    auto game = gameObject->AddComponent<TrickyWordsGame>();
    game->win = engine::Resources::Load<engine::AudioClip>("Sounds/Sound Effects/celebrate");
    game->fail = engine::Resources::Load<engine::AudioClip>("Sounds/Sound Effects/fail");
    game->Answers = gameObject->AddComponent<CardMarks>();

    // A canvas is a root of its own; it is shown only while the game is played.
    auto panel = engine::GameObject::Create("TrickyWordsPanel");
    panel->AddComponent<engine::RectTransform>();
    auto canvas = panel->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kPanelSortingOrder;
    canvas->shrinkToFit = true;
    game->Panel = panel;

    auto cards = engine::GameObject::Create("Cards", &panel->transform());
    cards->AddComponent<engine::RectTransform>()->Stretch();
    game->Cards = cards;

    auto speaker = engine::GameObject::Create("HearAgain", &panel->transform());
    speaker->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0, kSpeakerY},
                                                          {kSpeakerSize, kSpeakerSize});
    auto picture = speaker->AddComponent<engine::Image>();
    picture->sprite = engine::Resources::Load<engine::Sprite>("Buttons/speaker_on");
    picture->preserveAspect = true;
    game->HearAgain = speaker->AddComponent<engine::Button>();
    auto self = game;
    game->HearAgain->onClick.AddListener([self] {
        if (self) self->SayWord();
    });
    panel->SetActive(false);
    return game;
}

}  // namespace Games::TrickyWords

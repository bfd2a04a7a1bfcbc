#include "scenes/GameScene.h"

#include <map>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "games/AutoCameraRect.h"
#include "games/CompleteDialog.h"
#include "games/LetterInk.h"
#include "games/MiniGames.h"
#include "games/ZibboBehaviour.h"
#include "scenes/UIBar.h"
#include "topbar/ExpBar.h"
#include "topbar/GamePhase.h"
#include "topbar/TopBarController.h"

namespace {

using Controller = Games::GamesMasterController;
using engine::GameObject;
using engine::Ref;

// Builders that stand in for a registered game's own (tests put scripted games in the slots).
std::map<Controller::Game, MiniGameBuilder>& Builders() {
    static std::map<Controller::Game, MiniGameBuilder> builders;
    return builders;
}

// Mini-games sit far apart so that no game's camera sees another game.
constexpr float kGameSpacing = 100;
// Half of what a camera shows from top to bottom: 20 units in all, the same as the height of a
// slot's 35 by 20 rectangle.
constexpr float kCameraHalfHeight = 10;

Ref<engine::Camera> AddCamera(const Ref<GameObject>& go) {
    auto camera = go->AddComponent<engine::Camera>();
    camera->orthographicSize = kCameraHalfHeight;
    camera->backgroundColor = Games::kSky;
    return camera;
}

// The object stays inactive until its components are added and filled in, so that none of them
// comes to life half set up. BuildDialog and BuildGameSlot follow the same order.
Ref<engine::Animator> BuildMascot() {
    auto zibbo = GameObject::Create("Zibbo");
    zibbo->SetActive(false);
    zibbo->transform().SetPosition({-5.8f, 3, 1});
    auto renderer = zibbo->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = engine::Resources::Load<engine::Sprite>("Zibbo");
    renderer->sortingOrder = 60;
    auto animator = zibbo->AddComponent<engine::Animator>();
    for (const char* pose : {"Smile", "Wave", "Blink", "Eyebrow Wobble"})
        animator->poses[pose] =
            engine::Resources::Load<engine::Sprite>(std::string("Zibbo_") + pose);
    animator->poseSeconds = 0.6f;
    // Alien words: the mouth opens while a word hovers over it and chomps one that is fed.
    for (const char* pose : {"AwaitFood", "Chomp"})
        animator->poses[pose] =
            engine::Resources::Load<engine::Sprite>(std::string("Zibbo_") + pose);
    // An open mouth lasts as long as a word hovers, not a set time, so this pose gets length 0 in
    // place of the common 0.6 seconds, and the CloseMouth trigger ends it.
    animator->poseLengths["AwaitFood"] = 0;
    animator->restTriggers = {"CloseMouth"};
    auto voice = zibbo->AddComponent<engine::AudioSource>();
    voice->clip = engine::Resources::Load<engine::AudioClip>("Sounds/Sound Effects/zibbo_giggle");
    // The body is what a touch finds; the mouth takes words in alien words, which switches it on
    // while it is played.
    zibbo->AddComponent<engine::PolygonCollider2D>();
    auto mouth = zibbo->AddComponent<engine::CircleCollider2D>();
    mouth->radius = 0.9f;
    mouth->offset = {0, -0.1f};
    mouth->isTrigger = true;
    mouth->SetEnabled(false);
    zibbo->AddComponent<Games::ZibboBehaviour>();
    zibbo->SetActive(true);
    return animator;
}

// Leaves the new rectangle unplaced; the caller has to stretch it, place it or set its anchors.
Ref<engine::RectTransform> Box(const std::string& name, const Ref<GameObject>& parent) {
    auto go = GameObject::Create(name, &parent->transform());
    return go->AddComponent<engine::RectTransform>();
}

Ref<Games::CompleteDialog> BuildDialog(const Ref<Controller>& controller,
                                       const Ref<engine::Animator>& zibbo) {
    auto root = GameObject::Create("CompleteDialog");
    root->SetActive(false);
    root->AddComponent<engine::RectTransform>();
    auto canvas = root->AddComponent<engine::Canvas>();
    // Above the experience bar's canvas, which has order 11.
    canvas->sortingOrder = 20;
    canvas->shrinkToFit = true;

    auto tapRect = Box("TapArea", root);
    tapRect->Stretch();
    auto tapImage = tapRect->gameObject().AddComponent<engine::Image>();
    // Fully transparent: the image is there to give the button a surface over the whole screen
    // that takes taps, not to be seen.
    tapImage->color = engine::Color(1, 1, 1, 0);
    auto tap = tapRect->gameObject().AddComponent<engine::Button>();

    auto pictureRect = Box("Image", root);
    // Clear of the top bar above and of the mascot below, on 16:9 and 4:3 screens alike; at 170
    // its top ray came within 20 pixels of the bar on a 19.5:9 phone.
    pictureRect->Place({0.5f, 0.5f}, {0, 140}, {420, 420});
    auto picture = pictureRect->gameObject().AddComponent<engine::Image>();
    picture->preserveAspect = true;
    // The picture lies over the tap area, so it must let taps through or a tap on it would not
    // reach the button.
    picture->raycastTarget = false;

    auto dialog = root->AddComponent<Games::CompleteDialog>();
    dialog->WinSprite = engine::Resources::Load<engine::Sprite>("Complete/win");
    dialog->LoseSprite = engine::Resources::Load<engine::Sprite>("Complete/lose");
    dialog->WinSound = engine::Resources::Load<engine::AudioClip>("Sounds/Sound Effects/win");
    dialog->LoseSound =
        engine::Resources::Load<engine::AudioClip>("Sounds/Sound Effects/try_again");
    dialog->Image = picture;
    dialog->TapArea = tapRect->gameObjectRef();
    dialog->Zibbo = zibbo;
    dialog->Controller = controller;
    tap->onClick.AddListener([dialog] {
        if (dialog) dialog->Click();
    });
    root->SetActive(true);
    return dialog;
}

Ref<ExpBar> BuildExpBar() {
    auto root = GameObject::Create("ExpBarCanvas");
    root->AddComponent<engine::RectTransform>();
    auto canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 11;
    canvas->shrinkToFit = true;
    auto frame = Box("ExpBar", root);
    frame->Place({1, 1}, {-100, -75}, {44, 124});
    // A dark trough: the gold fill stood out only 1.2:1 on a pale one.
    frame->gameObject().AddComponent<engine::Image>()->color = {0.05f, 0.08f, 0.15f, 0.6f};
    auto filler = Box("Filler", frame->gameObjectRef());
    filler->anchorMin = {0, 0};
    filler->anchorMax = {1, 0};
    filler->pivot = {0.5f, 0};
    filler->anchoredPosition = {0, 4};
    filler->sizeDelta = {-8, 116};
    filler->gameObject().AddComponent<engine::Image>()->color = {0.976f, 0.953f, 0.098f, 1};
    filler->transform().SetLocalScale({1, 0, 0});
    auto bar = frame->gameObject().AddComponent<ExpBar>();
    bar->Filler = filler;
    // The number beside the bar, between it and the instruction button.
    auto number = Box("XP", root);
    number->Place({1, 1}, {-190, -75}, {90, 60});
    auto text = number->gameObject().AddComponent<engine::Text>();
    text->fontSize = 32;
    text->alignment = engine::TextAnchor::MiddleRight;
    text->wrap = false;
    text->color = engine::Color::White();
    bar->XPText = text;
    return bar;
}

Ref<Games::VeltoGame> BuildGameSlot(const Games::MiniGame& game, int index,
                                    const Ref<Controller>& controller,
                                    const Ref<engine::Animator>& zibbo) {
    auto go = GameObject::Create(game.name);
    go->SetActive(false);
    go->transform().SetPosition({kGameSpacing * static_cast<float>(index + 1), 0, -10});
    auto camera = AddCamera(go);
    camera->SetEnabled(false);
    go->AddComponent<engine::RectTransform>()->sizeDelta = {35, 20};
    go->AddComponent<Games::AutoCameraRect>();
    Ref<Games::VeltoGame> component;
    auto it = Builders().find(game.Id());
    if (it != Builders().end()) {
        if (it->second) component = it->second(go);
    } else if (game.build) {
        component = game.build(go);
    }
    if (component) {
        component->Controller = controller;
        component->Zibbo = zibbo;
    }
    go->SetActive(true);
    return component;
}

}  // namespace

void SetMiniGameBuilder(const Controller::Game& game, MiniGameBuilder builder) {
    Builders()[game] = std::move(builder);
}

void ClearMiniGameBuilders() {
    Builders().clear();
}

void BuildGameScene() {
    BuildUIBar();

    auto voidObject = GameObject::Create("VoidCamera");
    voidObject->transform().SetPosition({0, 0, -10});
    auto voidCamera = AddCamera(voidObject);
    voidCamera->depth = -1;

    auto zibbo = BuildMascot();
    auto expBar = BuildExpBar();

    auto controllerObject = GameObject::Create("GamesMasterController");
    auto controller = controllerObject->AddComponent<Controller>();
    controller->VoidCamera = voidCamera;
    controller->ExpBar = expBar;
    controller->CompleteDialog = BuildDialog(controller, zibbo);

    int index = 0;
    for (const Games::MiniGame& game : Games::MiniGames())
        controller->AddGame(game.Id(), BuildGameSlot(game, index++, controller, zibbo));
}

void RegisterGameScene() {
    RegisterUIBar();
    // The lambda reads the phase each time it is called, so the top bar gets the current value and
    // not the one at registration.
    TopBar::SetGamePhaseLookup([] { return Controller::Phase; });
    engine::SceneManager::Register("Game", BuildGameScene);
}

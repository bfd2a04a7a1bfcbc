#include "delivery/LoadAssets.h"
#include "delivery/PlayVideo.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "games/letterimage/LetterImage.h"
#include "scenes/MenuScenes.h"
#include "scenes/MenuWidgets.h"
#include "topbar/TopBarController.h"

using namespace MenuWidgets;

namespace {

const engine::Color kSky{0.16f, 0.42f, 0.70f, 1};
const engine::Color kInk{1, 1, 1, 1};

// The app's name in the letter pictures the games use, in a box above the mascot: the first
// word a child meets is one they can sound out.
void BuildTitle() {
    auto box = engine::GameObject::Create("Title");
    box->SetActive(false);
    box->transform().SetPosition({0, 2.7f, 0});
    box->AddComponent<engine::SpriteRenderer>();
    auto letter = engine::GameObject::Create("Letter", &box->transform());
    auto picture = letter->AddComponent<engine::SpriteRenderer>();
    // Every letter picture is as wide as this one; it sets the row's step.
    picture->sprite = engine::Resources::Load<engine::Sprite>("Letters/a");
    picture->sortingOrder = 1;
    auto title = box->AddComponent<Games::LetterImage>();
    title->Letters = {"v", "e", "l", "t", "o"};
    title->Spacing = 0.2f;
    box->SetActive(true);
}

void BuildLoadBundles() {
    Camera(kSky);
    AppObjects();

    auto canvas = Canvas("Canvas");
    BuildTitle();
    auto mascot = Box("Mascot", canvas, {0.5f, 0.5f}, {0, 40}, {300, 300});
    Picture(mascot, "Zibbo", engine::Color::White())->raycastTarget = false;

    auto status = Box("ProgressStatus", canvas, {0.5f, 0}, {0, 250}, {1500, 140});
    auto statusText = Label(status, "", 56, kInk);
    auto percent = Box("ProgressText", canvas, {0.5f, 0}, {0, 150}, {400, 80});
    auto percentText = Label(percent, "", 56, kInk);

    auto error = Box("NetworkError", canvas, {0.5f, 0.5f}, {-420, 40}, {220, 220});
    Picture(error, "Zibbo_Sad", engine::Color::White())->raycastTarget = false;
    auto retry = Box("Retry", canvas, {0.5f, 0.5f}, {420, 40}, {180, 180});
    auto retryButton = MakeButton(retry, Picture(retry, "Buttons/retry", engine::Color::White()));

    auto video = Box("Video", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
    video->AddComponent<PlayVideo>();

    auto loader = engine::GameObject::Create("LoadAssets");
    auto load = loader->AddComponent<LoadAssets>();
    load->ProgressStatus = statusText;
    load->ProgressText = percentText;
    load->NetworkErrorIndicator = error;
    load->Retry = retryButton;
    // While loading there is nowhere to go back to and nothing for a teacher yet.
    load->Opening.AddListener([] {
        auto bar = TopBar::TopBarController::Instance;
        if (!bar) return;
        bar->SetShowBackButton(false);
        bar->SetShowTeacherButton(false);
        bar->SetShowBar(false);
    });
    retryButton->onClick.AddListener([load] {
        if (load) load->Download();
    });
}

}  // namespace

void RegisterLoadBundlesScene() {
    engine::SceneManager::Register("LoadBundles", BuildLoadBundles);
}

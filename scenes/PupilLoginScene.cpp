#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "grownups/OpenSupportButton.h"
#include "grownups/PupilLogin.h"
#include "scenes/GrownupScenes.h"
#include "scenes/GrownupWidgets.h"
#include "scenes/MenuWidgets.h"

using namespace MenuWidgets;
using namespace GrownupWidgets;

namespace {

const engine::Color kBackdrop{0.96f, 0.94f, 0.88f, 1};
const engine::Color kError{0.76f, 0.16f, 0.12f, 1};

void BuildPupilLogin() {
    Camera(kBackdrop);
    AppObjects();

    // "LoginCanvas/DebugText" is found by that path.
    auto canvas = Canvas("LoginCanvas");
    // Follows the screen's height, so a wide phone keeps the whole panel.
    canvas->GetComponent<engine::Canvas>()->matchWidthOrHeight = 1;
    canvas->GetComponent<engine::Canvas>()->shrinkToFit = false;
    auto login = engine::GameObject::Create("PupilLogin")->AddComponent<PupilLogin>();

    auto panel = Box("Panel", canvas, {0.5f, 0.5f}, {0, 20}, {1200, 860});
    Picture(panel, "", engine::Color::White(), false);
    Label(Box("Title", panel, {0.5f, 1}, {0, -80}, {1100, 100}), "Who is playing?", 76, kInk);
    login->SchoolName =
        Label(Box("SchoolName", panel, {0.5f, 1}, {0, -170}, {1100, 60}), "", 40, kQuiet);

    Label(Box("ClassCaption", panel, {0.5f, 0.5f}, {-300, 170}, {300, 60}), "Class", 44, kInk,
          engine::TextAnchor::MiddleLeft);
    login->ClassDropdown = DropDown("ClassDropdown", panel, {120, 170}, {560, 100});
    Label(Box("NameCaption", panel, {0.5f, 0.5f}, {-300, 40}, {300, 60}), "Name", 44, kInk,
          engine::TextAnchor::MiddleLeft);
    login->StudentDropdown = DropDown("StudentDropdown", panel, {120, 30}, {560, 120}, true);
    // A class of thirty is a long list: its rows are tall enough for a small finger, each with
    // the pupil's picture, and it stays clear of the settings gear at the top.
    login->StudentDropdown->itemHeight = 130;
    login->StudentDropdown->topInset = 170;
    login->ClassDropdown->topInset = 170;

    login->LoginButton = LabelledButton("SignIn", panel, {0, -120}, {560, 150}, "Let's play!",
                                        engine::Color::White(), 64);
    login->LoginButtonImage = login->LoginButton->GetComponent<engine::Image>();

    login->Message =
        Label(Box("Message", panel, {0.5f, 0.5f}, {0, -250}, {1100, 100}), "", 36, kError);
    login->TryAgain =
        LabelledButton("TryAgain", panel, {0, -350}, {400, 90}, "Try again", kBlue, 40);

    // In the lower corners, clear of the panel whatever the screen's shape.
    auto update =
        LabelledButton("Update", canvas, {0, 0}, {420, 90}, "Check for new words", kBlue, 38);
    update->GetComponent<engine::RectTransform>()->Place({1, 0}, {-250, 70}, {420, 90});
    update->onClick.AddListener([login] {
        if (login) login->checkForUpdates();
    });
    auto help = LabelledButton("Support", canvas, {0, 0}, {420, 90}, "Need help?", kQuiet, 38);
    help->GetComponent<engine::RectTransform>()->Place({0, 0}, {250, 70}, {420, 90});
    help->gameObject().AddComponent<OpenSupportButton>();

    auto details = Box("DebugText", canvas, {0.5f, 0}, {0, 70}, {900, 110});
    login->DebugText = Label(details, "", 26, kQuiet, engine::TextAnchor::LowerCenter);

    login->LoginButton->onClick.AddListener([login] {
        if (login) login->AuthenticatePupil();
    });
}

}  // namespace

void RegisterPupilLoginScene() {
    engine::SceneManager::Register("PupilLogin", BuildPupilLogin);
}

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "grownups/OpenSupportButton.h"
#include "grownups/PupilLogin.h"
#include "scenes/GrownupScenes.h"
#include "scenes/GrownupWidgets.h"
#include "scenes/MenuWidgets.h"
#include "topbar/WidePhoneSizes.h"

using namespace MenuWidgets;
using namespace GrownupWidgets;

namespace {

const engine::Color kBackdrop{0.96f, 0.94f, 0.88f, 1};
const engine::Color kError{0.76f, 0.16f, 0.12f, 1};

// A phone in landscape is about 68 mm tall: there every control is 160 units (10 mm at 400 ppi)
// on its shorter side, stacked in a taller panel, and the corner buttons stand in the room left
// and right of it.
void BuildPhoneLogin(const engine::Ref<engine::GameObject>& canvas,
                     const engine::Ref<engine::GameObject>& panel) {
    constexpr float kTall = 160;
    auto phone = panel->AddComponent<TopBar::WidePhoneSizes>();
    auto place = [&](const engine::Ref<engine::GameObject>& root, const char* path,
                     engine::Vector2 at, engine::Vector2 size) {
        auto part = root->transform().Find(path);
        if (!part) {
            engine::Debug::LogError(std::string("PupilLogin: no \"") + path + "\" to lay out");
            return;
        }
        phone->OnPhone(part->gameObject().GetComponent<engine::RectTransform>(), at, size);
    };
    phone->OnPhone(panel->GetComponent<engine::RectTransform>(), {0, 0}, {1200, 1040});
    place(panel, "Title", {0, -70}, {1100, 100});
    place(panel, "SchoolName", {0, -160}, {1100, 60});
    place(panel, "ClassCaption", {-300, 220}, {300, 60});
    place(panel, "ClassDropdown", {120, 220}, {560, kTall});
    place(panel, "ClassDropdown/Face", {0, 0}, {554, kTall - 6});
    place(panel, "ClassDropdown/Label", {-30, 0}, {460, kTall});
    place(panel, "NameCaption", {-300, 40}, {300, 60});
    place(panel, "StudentDropdown", {120, 40}, {560, kTall});
    place(panel, "StudentDropdown/Face", {0, 0}, {554, kTall - 6});
    constexpr float kPicture = kTall - 16;
    place(panel, "StudentDropdown/Picture", {10 + kPicture / 2, 0}, {kPicture, kPicture});
    place(panel, "StudentDropdown/Label", {-30 + kPicture / 2, 0}, {460 - kPicture, kTall});
    place(panel, "SignIn", {0, -140}, {560, kTall});
    place(panel, "SignIn/Label", {0, 0}, {536, kTall});
    place(panel, "Message", {0, -280}, {1100, 100});
    place(panel, "TryAgain", {0, -420}, {400, kTall});
    place(panel, "TryAgain/Label", {0, 0}, {376, kTall});
    place(canvas, "Update", {-250, 100}, {420, kTall});
    place(canvas, "Update/Label", {0, 0}, {396, kTall});
    place(canvas, "Support", {250, 100}, {420, kTall});
    place(canvas, "Support/Label", {0, 0}, {396, kTall});
}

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
    BuildPhoneLogin(canvas, panel);
}

}  // namespace

void RegisterPupilLoginScene() {
    engine::SceneManager::Register("PupilLogin", BuildPupilLogin);
}

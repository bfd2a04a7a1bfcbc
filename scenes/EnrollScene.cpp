#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "grownups/EnrollController.h"
#include "grownups/OpenSupportButton.h"
#include "scenes/GrownupScenes.h"
#include "scenes/GrownupWidgets.h"
#include "scenes/MenuWidgets.h"
#include "topbar/WidePhoneSizes.h"

using namespace MenuWidgets;
using namespace GrownupWidgets;

namespace {

const engine::Color kBackdrop{0.93f, 0.95f, 0.98f, 1};
const engine::Color kError{0.76f, 0.16f, 0.12f, 1};
const engine::Color kGreen{0.20f, 0.46f, 0.05f, 1};

// A phone in landscape is too short for the form's rows at 10 mm a control: there the fields
// stand on the left and the buttons in a column on the right, each 160 units (10 mm) tall.
void BuildPhoneForm(const engine::Ref<engine::GameObject>& panel) {
    constexpr float kTall = 160;
    constexpr float kFields = -530, kButtons = 560;
    auto phone = panel->AddComponent<TopBar::WidePhoneSizes>();
    auto place = [&](const char* path, engine::Vector2 at, engine::Vector2 size) {
        auto part = panel->transform().Find(path);
        if (!part) {
            engine::Debug::LogError(std::string("Enroll: no \"") + path + "\" to lay out");
            return;
        }
        phone->OnPhone(part->gameObject().GetComponent<engine::RectTransform>(), at, size);
    };
    phone->OnPhone(panel->GetComponent<engine::RectTransform>(), {0, 0}, {2200, 1040});
    place("EmailCaption", {kFields, -235}, {1000, 50});
    place("EmailAddress", {kFields, 180}, {1000, kTall});
    place("PasswordCaption", {kFields, -455}, {1000, 50});
    place("Password", {kFields, -45}, {1000, kTall});
    place("EmailAddress/Face", {0, 0}, {994, kTall - 6});
    place("Password/Face", {0, 0}, {994, kTall - 6});
    place("Consent", {kFields, -220}, {1000, kTall});
    place("Consent/Box", {-455, 0}, {100, 100});
    place("Consent/Box/Face", {0, 0}, {94, 94});
    place("Consent/Box/Checkmark", {0, 0}, {62, 62});
    place("ErrorText", {kFields, -400}, {1000, 96});
    place("Teacher", {kButtons, 200}, {880, kTall});
    place("Parent", {kButtons, 20}, {880, kTall});
    place("Cancel", {kButtons, -160}, {880, kTall});
    place("Support", {kButtons, -340}, {880, kTall});
}

void BuildEnroll() {
    Camera(kBackdrop);
    AppObjects();

    auto canvas = Canvas("Canvas");
    // The form is tall: it follows the screen's height, so a wide phone keeps it whole.
    canvas->GetComponent<engine::Canvas>()->matchWidthOrHeight = 1;
    canvas->GetComponent<engine::Canvas>()->shrinkToFit = false;
    auto controller =
        engine::GameObject::Create("EnrollController")->AddComponent<EnrollController>();

    auto panel = Box("Panel", canvas, {0.5f, 0.5f}, {0, 0}, {1240, 1020});
    Picture(panel, "", engine::Color::White(), false);
    Label(Box("Title", panel, {0.5f, 1}, {0, -70}, {1160, 90}), "Link this device", 66, kInk);
    Label(Box("Intro", panel, {0.5f, 1}, {0, -150}, {1120, 60}),
          "Teachers sign in for their class; parents register.", 36, kQuiet);

    Label(Box("EmailCaption", panel, {0.5f, 1}, {0, -240}, {1000, 50}),
          "E-mail address or user name", 36, kInk, engine::TextAnchor::MiddleLeft);
    controller->EmailAddress =
        TextField("EmailAddress", panel, {0, 200}, {1000, 96}, "name@school.example");
    Label(Box("PasswordCaption", panel, {0.5f, 1}, {0, -400}, {1000, 50}), "Password", 36, kInk,
          engine::TextAnchor::MiddleLeft);
    controller->Password = TextField("Password", panel, {0, 40}, {1000, 96}, "Password");
    controller->Password->contentType = engine::ContentType::Password;
    controller->EmailAddress->next = controller->Password;
    controller->Password->next = controller->EmailAddress;

    controller->Consent =
        TickBox("Consent", panel, {0, -75}, 1000,
                "I agree that my pupils' or my children's progress is stored online");

    auto error = Box("ErrorText", panel, {0.5f, 0.5f}, {0, -172}, {1160, 96});
    controller->ErrorText = Label(error, "", 34, kError);

    auto teacher =
        LabelledButton("Teacher", panel, {-270, -285}, {500, 110}, "Sign in as a teacher", kGreen);
    auto parent =
        LabelledButton("Parent", panel, {270, -285}, {500, 110}, "Register as a parent", kBlue);
    auto cancel = LabelledButton("Cancel", panel, {-270, -425}, {500, 100}, "Cancel", kQuiet);
    auto help = LabelledButton("Support", panel, {270, -425}, {500, 100}, "Need help?", kQuiet);
    help->gameObject().AddComponent<OpenSupportButton>();

    teacher->onClick.AddListener([controller] {
        if (controller) controller->EnrollDevice();
    });
    parent->onClick.AddListener([controller] {
        if (controller) controller->Register();
    });
    cancel->onClick.AddListener([controller] {
        if (controller) controller->Cancel();
    });
    // Enter in the password field is the teacher's submit, as on any sign-in form.
    controller->Password->onSubmit.AddListener([controller](const std::string&) {
        if (controller) controller->EnrollDevice();
    });
    BuildPhoneForm(panel);
}

}  // namespace

void RegisterEnrollScene() {
    engine::SceneManager::Register("Enroll", BuildEnroll);
}

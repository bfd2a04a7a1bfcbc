#include "scenes/SettingsPanels.h"

#include <string>

#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "grownups/FamilyPanel.h"
#include "grownups/ParentGate.h"
#include "grownups/ParentGateButton.h"
#include "grownups/SettingsDialog.h"
#include "service/Family.h"
#include "topbar/WidePhoneSizes.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;

const Color kInk{0.12f, 0.23f, 0.37f, 1};
const Color kPanel{1, 1, 1, 1};
const Color kShade{0.05f, 0.08f, 0.15f, 0.72f};
// Deep enough for white words (at least 4.5:1), as on the enrolment screen; the bright phase blue
// and a pale grey left white words at 2.3:1 and 2.9:1.
const Color kAction{0.0f, 0.42f, 0.72f, 1};
const Color kQuiet{0.36f, 0.40f, 0.47f, 1};
const Color kWarn{0.76f, 0.16f, 0.12f, 1};
// Deep enough for white words, like the others.
const Color kOn{0.0f, 0.47f, 0.25f, 1};

// The anchor is a fraction of the parent's size and the position counts from that point: {0.5, 1}
// with {0, -80} lies 80 below the middle of the top edge. The parent is used without a test, so it
// must be a live object.
Ref<GameObject> Box(const std::string& name, const Ref<GameObject>& parent, Vector2 anchor,
                    Vector2 position, Vector2 size) {
    auto go = GameObject::Create(name, &parent->transform());
    go->AddComponent<engine::RectTransform>()->Place(anchor, position, size);
    return go;
}

// A full-screen layer that also keeps presses from reaching what lies behind it.
Ref<GameObject> Layer(const std::string& name, const Ref<GameObject>& parent) {
    auto go = GameObject::Create(name, &parent->transform());
    go->AddComponent<engine::RectTransform>()->Stretch();
    // This image does both jobs of the layer: it darkens what lies behind at 72 percent opacity
    // and, covering the whole screen, it is what the presses land on.
    go->AddComponent<engine::Image>()->color = kShade;
    return go;
}

Ref<engine::Text> Label(const Ref<GameObject>& go, const std::string& text, int size, Color color,
                        engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    auto label = go->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->alignment = alignment;
    return label;
}

// Control is the component that takes the press: engine::Button unless the caller names another,
// as BuildGate does with ParentGateButton. It needs a targetGraphic, so the image is added first.
// The caption is white whatever colour is passed, so the colour has to be dark enough to read it
// on.
template <class Control = engine::Button>
Ref<Control> Action(const std::string& name, const Ref<GameObject>& parent, Vector2 position,
                    Vector2 size, const std::string& caption, Color color) {
    auto go = Box(name, parent, {0.5f, 0.5f}, position, size);
    auto face = go->AddComponent<engine::Image>();
    face->color = color;
    auto control = go->AddComponent<Control>();
    control->targetGraphic = face;
    auto text = Box("Label", go, {0.5f, 0.5f}, {0, 0}, {size.x - 20, size.y});
    Label(text, caption, 46, Color::White());
    return control;
}

Ref<ParentGate> BuildGate(const Ref<GameObject>& root) {
    auto layer = Layer("ParentGate", root);
    auto gate = layer->AddComponent<ParentGate>();
    auto panel = Box("Panel", layer, {0.5f, 0.5f}, {0, -40}, {1060, 660});
    panel->AddComponent<engine::Image>()->color = kPanel;
    Label(Box("Title", panel, {0.5f, 1}, {0, -70}, {980, 90}), "For grown-ups", 64, kInk);
    gate->Question = Label(Box("Text", panel, {0.5f, 1}, {0, -165}, {940, 80}),
                           "Hold the star down for 2 seconds.", 44, kInk);

    // Three shapes of one colour: only the question, in words, tells which one opens the gate.
    auto shapes = Box("Shapes", layer, {0.5f, 0.5f}, {0, -40}, {900, 240});
    for (const char* name : {"star", "circle", "square"}) {
        std::string title = name;
        title[0] = static_cast<char>(title[0] - 'a' + 'A');
        auto shape = Box(title, shapes, {0.5f, 0.5f}, {0, 0}, {210, 210});
        auto picture = shape->AddComponent<engine::Image>();
        picture->sprite = engine::Resources::Load<engine::Sprite>("Gate/" + std::string(name));
        picture->preserveAspect = true;
        auto button = shape->AddComponent<ParentGateButton>();
        button->targetGraphic = picture;
        gate->Shapes.push_back({name, button});
    }
    gate->Places = {{-300, 0}, {0, 0}, {300, 0}};
    gate->Button = gate->Shapes.front().button;

    auto track = Box("HoldTrack", layer, {0.5f, 0.5f}, {0, -185}, {420, 18});
    track->AddComponent<engine::Image>()->color = {0.88f, 0.91f, 0.95f, 1};
    auto fill = Box("HoldFill", track, {0, 0.5f}, {0, 0}, {420, 18});
    auto fillRect = fill->GetComponent<engine::RectTransform>();
    fillRect->pivot = {0, 0.5f};
    fill->AddComponent<engine::Image>()->color = kAction;
    fill->transform().SetLocalScale({0, 1, 1});
    gate->HoldFill = fillRect;

    gate->CloseButton = Action("Close", layer, {0, -290}, {420, 110}, "Close", kQuiet);
    // A child who opened the gate by chance leaves by "Close": on a phone it is 10 mm tall, in a
    // panel a little taller to hold it.
    auto phone = layer->AddComponent<TopBar::WidePhoneSizes>();
    phone->OnPhone(gate->CloseButton->rectTransform(), {0, -300}, {420, 160});
    phone->OnPhone(panel->GetComponent<engine::RectTransform>(), {0, -55}, {1060, 700});
    return gate;
}

void BuildDialog(const Ref<GameObject>& root, const Ref<ParentGate>& gate) {
    auto layer = Layer("SettingsDialog", root);
    auto dialog = layer->AddComponent<SettingsDialog>();
    dialog->Gate = gate;
    auto panel = Box("Panel", layer, {0.5f, 0.5f}, {0, -40}, {1000, 760});
    panel->AddComponent<engine::Image>()->color = kPanel;
    Label(Box("Title", panel, {0.5f, 1}, {0, -70}, {900, 90}), "Settings", 64, kInk);
    dialog->StatusText =
        Label(Box("Status", panel, {0.5f, 1}, {0, -145}, {900, 56}), "", 36, kQuiet);

    // Beside the title, clear of the entries: "Sound" and its switch, green while on.
    Label(Box("SoundLabel", panel, {1, 1}, {-275, -70}, {150, 90}), "Sound", 44, kInk,
          engine::TextAnchor::MiddleRight);
    auto sound = Box("Sound", panel, {1, 1}, {-110, -70}, {150, 100});
    auto soundFace = sound->AddComponent<engine::Image>();
    soundFace->color = kQuiet;
    auto on = Box("On", sound, {0.5f, 0.5f}, {0, 0}, {150, 100});
    auto onFace = on->AddComponent<engine::Image>();
    onFace->color = kOn;
    onFace->raycastTarget = false;
    auto soundSwitch = sound->AddComponent<engine::Toggle>();
    soundSwitch->targetGraphic = soundFace;
    soundSwitch->graphic = onFace;
    soundSwitch->SetIsOnWithoutNotify(true);
    dialog->SoundSwitch = soundSwitch;
    dialog->SoundSwitchText =
        Label(Box("Label", sound, {0.5f, 0.5f}, {0, 0}, {130, 100}), "On", 44, Color::White());
    soundSwitch->onValueChanged.AddListener([dialog](bool value) {
        if (dialog) dialog->setSound(value);
    });

    // The entries hang where the code finds them by path.
    auto scroll = Box("ScrollContainer", layer, {0.5f, 0.5f}, {0, -70}, {760, 420});
    auto viewport = Box("Viewport", scroll, {0.5f, 0.5f}, {0, 0}, {760, 420});
    auto content = Box("Content", viewport, {0.5f, 0.5f}, {0, 0}, {760, 420});
    Vector2 entry{700, 110};
    auto login = Action("Login", content, {0, 140}, entry, "Sign in (teacher or parent)", kAction);
    auto unlink = Action("Unlink", content, {0, 140}, entry, "Unlink this device", kWarn);
    // A family's device shows it on the unlink row's left half (the dialog moves "Unlink" over).
    auto children = Action("Children", content, {-180, 140}, {340, 110}, "Children", kAction);
    engine::ShowByScale(children->transform(), false);
    auto support = Action("Support", content, {0, 10}, entry, "Write to support", kAction);
    auto update = Action("Update", content, {0, -120}, entry, "Check for new words", kAction);
    auto close = Action("Close", layer, {0, -330}, {420, 110}, "Close", kQuiet);

    login->onClick.AddListener([dialog] {
        if (dialog) dialog->openLogin();
    });
    children->onClick.AddListener([dialog] {
        if (dialog) dialog->openChildren();
    });
    unlink->onClick.AddListener([dialog] {
        if (dialog) dialog->openUnlink();
    });
    support->onClick.AddListener([dialog] {
        if (dialog) dialog->openSupport();
    });
    update->onClick.AddListener([dialog] {
        if (dialog) dialog->openUpdate();
    });
    close->onClick.AddListener([dialog] {
        if (dialog) dialog->SetDisplay(false);
    });

    // On a phone every control is 10 mm on its shorter side, in a panel that takes the width: the
    // entries are drawn larger as a whole, since the dialog lays out their row itself.
    auto phone = layer->AddComponent<TopBar::WidePhoneSizes>();
    auto rectOf = [](const Ref<GameObject>& go) {
        return go->GetComponent<engine::RectTransform>();
    };
    phone->OnPhone(rectOf(panel), {0, -20}, {1500, 1000});
    if (auto title = panel->transform().Find("Title"))
        phone->OnPhone(title->gameObject().GetComponent<engine::RectTransform>(), {0, -95},
                       {900, 90});
    phone->OnPhone(dialog->StatusText->rectTransform(), {0, -190}, {900, 56});
    if (auto label = panel->transform().Find("SoundLabel"))
        phone->OnPhone(label->gameObject().GetComponent<engine::RectTransform>(), {-365, -95},
                       {150, 90});
    phone->OnPhone(rectOf(sound), {-150, -95}, {150, 100});
    phone->ScaledOnPhone(rectOf(sound), 1.6f);
    phone->OnPhone(rectOf(scroll), {0, -50}, {760, 420});
    phone->ScaledOnPhone(rectOf(scroll), 1.46f);
    phone->OnPhone(close->rectTransform(), {0, -420}, {420, 160});
}

// The family's children: a button each (two rows of three), a name field with "Add child", and
// the picked child's rename, reset and remove. Every control is 100 units tall, 10 mm on a 4:3
// tablet.
void BuildFamilyPanel(const Ref<GameObject>& root) {
    auto layer = Layer("FamilyPanel", root);
    auto panel = layer->AddComponent<FamilyPanel>();
    auto box = Box("Panel", layer, {0.5f, 0.5f}, {0, -40}, {1160, 880});
    box->AddComponent<engine::Image>()->color = kPanel;
    Label(Box("Title", box, {0.5f, 1}, {0, -60}, {1000, 80}), "Children on this device", 56, kInk);
    for (std::size_t i = 0; i < Family::kMostChildren; ++i) {
        const float x = -360.0f + 360.0f * static_cast<float>(i % 3);
        const float y = i < 3 ? 230.0f : 115.0f;
        auto button =
            Action("Child" + std::to_string(i + 1), layer, {x, y}, {330, 100}, "", kQuiet);
        panel->ChildButtons.push_back(button);
        auto label = button->transform().Find("Label");
        panel->ChildNames.push_back(label ? label->gameObject().GetComponent<engine::Text>()
                                          : Ref<engine::Text>());
        Ref<FamilyPanel> me = panel;
        button->onClick.AddListener([me, i] {
            if (me) me->Select(i);
        });
    }
    auto field = GameObject::Create("Name", &layer->transform());
    field->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {-190, -5}, {680, 100});
    field->AddComponent<engine::Image>()->color = {0.95f, 0.96f, 0.98f, 1};
    panel->NameField = field->AddComponent<engine::InputField>();
    panel->NameField->targetGraphic = field->GetComponent<engine::Image>();
    auto text = Box("Text", field, {0.5f, 0.5f}, {0, 0}, {640, 85});
    panel->NameField->textComponent = Label(text, "", 44, kInk, engine::TextAnchor::MiddleLeft);
    panel->NameField->textComponent->wrap = false;
    auto hint = Box("Placeholder", field, {0.5f, 0.5f}, {0, 0}, {640, 85});
    panel->NameField->placeholder =
        Label(hint, "A child's name", 44, kQuiet, engine::TextAnchor::MiddleLeft);
    panel->NameField->characterLimit = static_cast<int>(Family::kLongestName);
    auto add = Action("Add", layer, {360, -5}, {330, 100}, "Add child", kAction);
    auto rename = Action("Rename", layer, {-360, -120}, {330, 100}, "Rename", kAction);
    auto reset = Action("Reset", layer, {0, -120}, {330, 100}, "Reset progress", kWarn);
    auto remove = Action("Remove", layer, {360, -120}, {330, 100}, "Remove", kWarn);
    panel->Message =
        Label(Box("Message", layer, {0.5f, 0.5f}, {0, -235}, {1080, 110}), "", 34, kInk);
    auto close = Action("Close", layer, {0, -370}, {420, 100}, "Close", kQuiet);
    for (auto& button : {add, rename, reset, remove, close})
        if (auto label = button->transform().Find("Label"))
            panel->ActionLabels.push_back(label->gameObject().GetComponent<engine::Text>());
    Ref<FamilyPanel> me = panel;
    add->onClick.AddListener([me] {
        if (me) me->AddChild();
    });
    panel->NameField->onSubmit.AddListener([me](const std::string&) {
        if (me) me->AddChild();
    });
    rename->onClick.AddListener([me] {
        if (me) me->RenameSelected();
    });
    reset->onClick.AddListener([me] {
        if (me) me->ResetSelected();
    });
    remove->onClick.AddListener([me] {
        if (me) me->RemoveSelected();
    });
    close->onClick.AddListener([me] {
        if (me) me->Close();
    });

    // On a phone every control is 160 units tall (10 mm), in rows of three spread over the
    // width; the message shares the last row with "Close".
    auto phone = layer->AddComponent<TopBar::WidePhoneSizes>();
    constexpr float kTall = 160, kWide = 440;
    auto grow = [&](const Ref<engine::Button>& button, Vector2 at, float width) {
        phone->OnPhone(button->rectTransform(), at, {width, kTall});
        if (auto label = button->transform().Find("Label"))
            phone->OnPhone(label->gameObject().GetComponent<engine::RectTransform>(), {0, 0},
                           {width - 20, kTall});
    };
    phone->OnPhone(box->GetComponent<engine::RectTransform>(), {0, -20}, {2000, 1020});
    if (auto title = box->transform().Find("Title"))
        phone->OnPhone(title->gameObject().GetComponent<engine::RectTransform>(), {0, -55},
                       {1000, 80});
    for (std::size_t i = 0; i < panel->ChildButtons.size(); ++i)
        grow(panel->ChildButtons[i],
             {-480.0f + 480.0f * static_cast<float>(i % 3), i < 3 ? 300.0f : 125.0f}, kWide);
    phone->OnPhone(field->GetComponent<engine::RectTransform>(), {-240, -50}, {920, kTall});
    phone->OnPhone(text->GetComponent<engine::RectTransform>(), {0, 0}, {880, kTall - 10});
    phone->OnPhone(hint->GetComponent<engine::RectTransform>(), {0, 0}, {880, kTall - 10});
    grow(add, {480, -50}, kWide);
    grow(rename, {-480, -225}, kWide);
    grow(reset, {0, -225}, kWide);
    grow(remove, {480, -225}, kWide);
    phone->OnPhone(panel->Message->rectTransform(), {-240, -400}, {920, 110});
    grow(close, {480, -400}, kWide);
}

}  // namespace

void BuildSettingsPanels(const Ref<GameObject>& root) {
    auto settings = Box("Settings", root, {1, 1}, {-120, -75}, {118, 118});
    auto picture = settings->AddComponent<engine::Image>();
    picture->sprite = engine::Resources::Load<engine::Sprite>("Buttons/settings");
    picture->preserveAspect = true;
    auto button = settings->AddComponent<engine::Button>();
    button->targetGraphic = picture;

    // The gate first, so the dialog can take it; the dialog is then moved behind it.
    auto gate = BuildGate(root);
    BuildDialog(root, gate);
    BuildFamilyPanel(root);
    gate->transform().SetAsLastSibling();

    auto dialogObject = root->transform().Find("SettingsDialog");
    Ref<SettingsDialog> dialog = dialogObject
                                     ? dialogObject->gameObject().GetComponent<SettingsDialog>()
                                     : Ref<SettingsDialog>();
    // Screens that have no use for settings switch the picture off; the button then does nothing.
    button->onClick.AddListener([dialog, picture] {
        if (dialog && picture && picture->enabled()) dialog->SetDisplay(true);
    });
}

#include "scenes/UIBar.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/SettingsPanels.h"
#include "topbar/DotTemplate.h"
#include "topbar/TopBarController.h"
#include "topbar/WaitingResultsSign.h"
#include "topbar/WidePhoneSizes.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector2;

constexpr float kBarHeight = 150;
// Canvases with a higher order are drawn over those with a lower one, so the bar covers any scene
// canvas whose order is below 10.
constexpr int kBarSortingOrder = 10;

Ref<GameObject> Box(const std::string& name, const Ref<GameObject>& parent, Vector2 anchor,
                    Vector2 position, Vector2 size) {
    auto go = GameObject::Create(name, &parent->transform());
    go->AddComponent<engine::RectTransform>()->Place(anchor, position, size);
    return go;
}

// The sprite keeps its proportions inside the box, so a picture that is not square is fitted into
// a square button, not stretched.
Ref<engine::Image> Picture(const Ref<GameObject>& go, const std::string& sprite) {
    auto image = go->AddComponent<engine::Image>();
    image->sprite = engine::Resources::Load<engine::Sprite>(sprite);
    image->preserveAspect = true;
    return image;
}

Ref<engine::Text> Label(const Ref<GameObject>& go, const std::string& text, int size,
                        engine::TextAnchor alignment) {
    auto label = go->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = size;
    label->alignment = alignment;
    label->color = engine::Color::White();
    return label;
}

// Returns the object and not the button, because the callers add their own component to it and
// later fetch the Button or Image from it.
Ref<GameObject> RoundButton(const std::string& name, const Ref<GameObject>& parent, Vector2 anchor,
                            Vector2 position, const std::string& sprite) {
    auto go = Box(name, parent, anchor, position, {118, 118});
    auto image = Picture(go, sprite);
    go->AddComponent<engine::Button>()->targetGraphic = image;
    return go;
}

// The counter is made first, since each heart is added to its list. The list runs from left to
// right, at -88, 0 and 88, so the index in LifeIcons is also the place on the screen; hearts 82
// wide leave 6 between them.
void BuildLives(const Ref<GameObject>& background, TopBar::TopBarController& bar) {
    auto lives = Box("Lives", background, {0.5f, 0.5f}, {-300, 0}, {270, 100});
    bar.LifeCounter = lives->AddComponent<TopBar::LifeCounter::LifeCounter>();
    for (int i = 0; i < 3; ++i) {
        auto heart = Box("Life " + std::to_string(i + 1), lives, {0.5f, 0.5f},
                         {-88.0f + 88.0f * static_cast<float>(i), 0}, {82, 82});
        // The hearts only show a state, so they must not catch presses.
        Picture(heart, "Heart")->raycastTarget = false;
        bar.LifeCounter->LifeIcons.push_back(heart->AddComponent<TopBar::LifeCounter::Life>());
    }
}

// Makes the caption and, below it, the row for the dots, which is still empty here. The template
// "Dot" is registered apart from this, by RegisterUIBar.
void BuildProgress(const Ref<GameObject>& background, TopBar::TopBarController& bar) {
    auto progress = Box("Progress", background, {0.5f, 0.5f}, {90, 0}, {480, 130});
    bar.ProgressBar = progress->AddComponent<TopBar::ProgressBar::ProgressBar>();
    auto caption = Box("Caption", progress, {0.5f, 0.5f}, {0, 28}, {480, 60});
    bar.ProgressBar->Text = Label(caption, "", 44, engine::TextAnchor::MiddleCenter);
    auto steps = Box("Steps", progress, {0.5f, 0.5f}, {0, -34}, {460, 40});
    bar.ProgressBar->Steps = steps->AddComponent<TopBar::ProgressBar::Steps>();
    bar.ProgressBar->Steps->StepSpacing = 52;
}

void BuildTeacherDialog(const Ref<GameObject>& root, TopBar::TopBarController& bar) {
    auto dialog = Box("TeacherDialog", root, {0.5f, 0.5f}, {0, -40}, {1100, 620});
    dialog->SetActive(false);
    auto panel = dialog->AddComponent<engine::Image>();
    // Solid: the screen behind showed through its words.
    panel->color = {1, 1, 1, 1};
    auto text = Box("Text", dialog, {0.5f, 0.5f}, {0, 50}, {980, 440});
    auto label = Label(text,
                       "For grown-ups\n\nEach game practises one sound. Let your child tap, drag "
                       "and listen, and praise every try. Three hearts show the lives left; the "
                       "dots show how many games are still to come.",
                       42, engine::TextAnchor::UpperCenter);
    label->color = {0.1f, 0.16f, 0.3f, 1};
    auto close = Box("Close", dialog, {0.5f, 0}, {0, 80}, {300, 100});
    auto closeImage = close->AddComponent<engine::Image>();
    // The grown-ups' deep blue: white words on the phase blue stood out only 2.3:1.
    closeImage->color = {0.0f, 0.42f, 0.72f, 1};
    auto closeButton = close->AddComponent<engine::Button>();
    closeButton->targetGraphic = closeImage;
    auto closeText = Box("Label", close, {0.5f, 0.5f}, {0, 0}, {300, 100});
    Label(closeText, "OK", 48, engine::TextAnchor::MiddleCenter);

    auto component = dialog->AddComponent<TopBar::TeacherDialog>();
    component->UI = bar.self<TopBar::TopBarController>();
    component->Instruction =
        engine::Resources::Load<engine::AudioClip>("Sounds/teacher_instruction");
    bar.TeacherDialog = component;
    closeButton->onClick.AddListener([component] {
        if (component) component->SetDisplay(false);
    });
    dialog->SetActive(true);
}

Ref<engine::RectTransform> RectAt(const Ref<GameObject>& root, const std::string& path) {
    auto t = root->transform().Find(path);
    return t ? t->gameObject().GetComponent<engine::RectTransform>() : Ref<engine::RectTransform>();
}

// On a wide phone the bar's buttons, the grown-ups' gear too, are 10 mm across and the bar a little
// taller to hold them; the grown-ups' note and its "OK" grow to match.
void BuildPhoneBar(const Ref<GameObject>& root) {
    constexpr float kPhoneBarHeight = 166;
    constexpr Vector2 kPhoneButton{160, 160};
    auto phone = root->AddComponent<TopBar::WidePhoneSizes>();
    phone->OnPhone(RectAt(root, "Background"), {0, 0}, {0, kPhoneBarHeight});
    phone->OnPhone(RectAt(root, "Background/Back"), {100, 0}, kPhoneButton);
    phone->OnPhone(RectAt(root, "Background/StudentName"), {372, 24}, {360, 64});
    phone->OnPhone(RectAt(root, "Background/LevelLabel"), {352, -34}, {280, 50});
    phone->OnPhone(RectAt(root, "Background/Exp"), {367, -34}, {80, 50});
    phone->OnPhone(RectAt(root, "Background/Teacher"), {-650, 0}, kPhoneButton);
    phone->OnPhone(RectAt(root, "Background/Speaker"), {-480, 0}, kPhoneButton);
    phone->OnPhone(RectAt(root, "Background/Instruction"), {-310, 0}, kPhoneButton);
    phone->OnPhone(RectAt(root, "Background/PracticedSound"), {-660, 0}, {170, 150});
    phone->OnPhone(RectAt(root, "TeacherDialog"), {0, 0}, {1100, 680});
    phone->OnPhone(RectAt(root, "TeacherDialog/Text"), {0, 60}, {980, 440});
    phone->OnPhone(RectAt(root, "TeacherDialog/Close"), {0, 100}, {300, 160});
    phone->OnPhone(RectAt(root, "TeacherDialog/Close/Label"), {0, 0}, {300, 160});
    phone->OnPhone(RectAt(root, "Settings"), {-120, -kPhoneBarHeight / 2}, kPhoneButton);
}

}  // namespace

void RegisterUIBar() {
    TopBar::RegisterDotTemplate();
}

Ref<GameObject> BuildUIBar() {
    // A scene built without the app's start-up registration still gets its progress dots.
    if (!engine::Resources::HasTemplate("Dot")) RegisterUIBar();
    auto root = GameObject::Create("UIBar");
    root->AddComponent<engine::RectTransform>();
    auto barCanvas = root->AddComponent<engine::Canvas>();
    barCanvas->sortingOrder = kBarSortingOrder;
    barCanvas->shrinkToFit = true;
    auto bar = root->AddComponent<TopBar::TopBarController>();
    // A copy made while a bar exists has switched itself off and goes at the end of the frame.
    if (!root->activeSelf()) return root;

    auto background = GameObject::Create("Background", &root->transform());
    auto backgroundRect = background->AddComponent<engine::RectTransform>();
    backgroundRect->anchorMin = {0, 1};
    backgroundRect->anchorMax = {1, 1};
    backgroundRect->pivot = {0.5f, 1};
    backgroundRect->sizeDelta = {0, kBarHeight};
    bar->Background = background->AddComponent<engine::Image>();
    bar->Background->color = {0.039f, 0.714f, 0.969f, 1};

    auto back = RoundButton("Back", background, {0, 0.5f}, {85, 0}, "Buttons/back");
    bar->BackButton = back->AddComponent<TopBar::BackButton>();

    auto name = Box("StudentName", background, {0, 0.5f}, {350, 24}, {360, 64});
    Label(name, "", 46, engine::TextAnchor::MiddleLeft);
    auto levelLabel = Box("LevelLabel", background, {0, 0.5f}, {330, -34}, {280, 50});
    Label(levelLabel, "Level", 34, engine::TextAnchor::MiddleLeft);
    auto exp = Box("Exp", background, {0, 0.5f}, {345, -34}, {80, 50});
    Label(exp, "0", 38, engine::TextAnchor::MiddleLeft);

    BuildLives(background, *bar);
    BuildProgress(background, *bar);

    auto teacher = RoundButton("Teacher", background, {1, 0.5f}, {-560, 0}, "Buttons/teacher");
    bar->TeacherButton = teacher->AddComponent<TopBar::TeacherButton>();

    auto speaker = RoundButton("Speaker", background, {1, 0.5f}, {-420, 0}, "Buttons/speaker_on");
    speaker->AddComponent<engine::AudioSource>();
    speaker->SetActive(false);  // the speaker colours itself when it wakes, once it has its image
    bar->ActiveSound = speaker->AddComponent<TopBar::ActiveSound>();
    bar->ActiveSound->SpeakerButton = speaker->GetComponent<engine::Image>();
    speaker->SetActive(true);

    // Beside the speaker that says it; in the game the teacher's button, which stands here on
    // the menus, is hidden.
    auto practiced = Box("PracticedSound", background, {1, 0.5f}, {-575, 0}, {150, 130});
    bar->PracticedSound = Label(practiced, "", 40, engine::TextAnchor::MiddleCenter);

    auto instruction =
        RoundButton("Instruction", background, {1, 0.5f}, {-280, 0}, "Buttons/instruction");
    bar->InstructionButton = instruction->AddComponent<TopBar::InstructionButton>();

    // At the very end of the bar, beside the grown-ups' settings: not a button, nothing to tap.
    auto waiting = Box("WaitingResults", background, {1, 0.5f}, {-32, 12}, {50, 50});
    Picture(waiting, "Buttons/waiting_results")->raycastTarget = false;
    auto waitingCount = Box("Count", waiting, {0.5f, 0}, {0, -22}, {60, 34});
    auto waitingSign = waiting->AddComponent<TopBar::WaitingResultsSign>();
    waitingSign->Count = Label(waitingCount, "", 28, engine::TextAnchor::MiddleCenter);

    BuildTeacherDialog(root, *bar);
    auto dialog = bar->TeacherDialog;
    teacher->GetComponent<engine::Button>()->onClick.AddListener([dialog] {
        if (dialog) dialog->SetDisplay(true);
    });
    auto sound = bar->ActiveSound;
    speaker->GetComponent<engine::Button>()->onClick.AddListener([sound] {
        if (sound) sound->Tap();
    });
    BuildSettingsPanels(root);
    BuildPhoneBar(root);
    return root;
}

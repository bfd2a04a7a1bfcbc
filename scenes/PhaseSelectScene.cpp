#include <string>

#include "content/PhaseColor.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Contrast.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "menus/FamilyWelcome.h"
#include "menus/PhaseSelect.h"
#include "scenes/MenuScenes.h"
#include "scenes/MenuWidgets.h"
#include "topbar/WidePhoneSizes.h"

using namespace MenuWidgets;

namespace {

const engine::Color kBackdrop{0.96f, 0.94f, 0.88f, 1};
const engine::Color kInk{0.15f, 0.18f, 0.28f, 1};

// Read by the tile loop, which runs to a fixed 5, so the list must keep at least five entries.
constexpr const char* kCaptions[] = {"first sounds", "letters", "digraphs", "blends",
                                     "more spellings"};

void BuildPhaseSelect() {
    Camera(kBackdrop);
    AppObjects();

    auto menu = engine::GameObject::Create("PhaseSelect");
    auto select = menu->AddComponent<PhaseSelect>();

    auto canvas = Canvas("Canvas");
    HeaderBand(canvas);
    auto title = Box("Title", canvas, {0.5f, 1}, {0, -230}, {1400, 110});
    Label(title, "Choose a phase", 84, kInk);

    for (int i = 0; i < 5; ++i) {
        // Root objects "Stage0".."Stage4": the lock marks are found by these paths.
        auto stage = Canvas("Stage" + std::to_string(i), 1);
        float x = -700.0f + 350.0f * static_cast<float>(i);
        auto button = Box("BtnStage1", stage, {0.5f, 0.5f}, {x, -20}, {300, 380});
        auto face = Picture(button, "", PhaseColor::factory(i + 1), false);
        MakeButton(button, face)->onClick.AddListener([select, i] {
            if (select) select->SelectPhase(std::to_string(i + 1));
        });
        auto number = Box("Number", button, {0.5f, 0.5f}, {0, 40}, {280, 220});
        // The tile keeps its phase colour; its words take what reads on it.
        engine::Color words = engine::ReadableOn(PhaseColor::factory(i + 1));
        Label(number, std::to_string(i + 1), 200, words);
        auto caption = Box("Caption", button, {0.5f, 0}, {0, 60}, {290, 70});
        Label(caption, kCaptions[i], 40, words);
        if (i >= 2) Padlock("LockIcon", button, {-20, -20}, 90);
    }

    auto update = Box("Update", canvas, {1, 0}, {-270, 90}, {470, 110});
    auto updateFace = Picture(update, "", engine::Color{0.10f, 0.38f, 0.70f, 1}, false);
    MakeButton(update, updateFace)->onClick.AddListener([select] {
        if (select) select->checkForUpdates();
    });
    auto updateLabel = Box("Label", update, {0.5f, 0.5f}, {0, 0}, {450, 100});
    Label(updateLabel, "Check for new words", 40, engine::Color::White());
    // 10 mm tall on a phone, as the bar's buttons.
    update->AddComponent<TopBar::WidePhoneSizes>()->OnPhone(
        update->GetComponent<engine::RectTransform>(), {-270, 110}, {470, 160});

    // Over the menu, and keeping taps from it while shown; hidden unless a parent just registered.
    auto welcome = menu->AddComponent<FamilyWelcome>();
    auto layer = Canvas("FamilyWelcome", 5);
    auto shade = Box("Shade", layer, {0.5f, 0.5f}, {0, 0}, {4000, 3000});
    Picture(shade, "", {0.05f, 0.08f, 0.15f, 0.72f}, false);
    auto panel = Box("Panel", layer, {0.5f, 0.5f}, {0, -40}, {1240, 720});
    Picture(panel, "", engine::Color::White(), false);
    Picture(Box("Picture", panel, {0.5f, 1}, {0, -170}, {260, 260}), "Zibbo_Smile",
            engine::Color::White());
    welcome->Message =
        Label(Box("Message", panel, {0.5f, 0.5f}, {0, -50}, {1140, 200}), "", 48, kInk);
    auto ok = Box("Ok", panel, {0.5f, 0.5f}, {0, -250}, {460, 130});
    welcome->OkButton =
        MakeButton(ok, Picture(ok, "", engine::Color{0.10f, 0.38f, 0.70f, 1}, false));
    Label(Box("Label", ok, {0.5f, 0.5f}, {0, 0}, {440, 120}), "Let's play!", 56,
          engine::Color::White());
    welcome->Panel = layer;
}

}  // namespace

void RegisterPhaseSelectScene() {
    engine::SceneManager::Register("PhaseSelect", BuildPhaseSelect);
}

#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "grownups/ChildPicker.h"
#include "scenes/GrownupScenes.h"
#include "scenes/GrownupWidgets.h"
#include "scenes/MenuWidgets.h"
#include "service/Family.h"

using namespace MenuWidgets;
using namespace GrownupWidgets;

namespace {

const engine::Color kBackdrop{0.96f, 0.94f, 0.88f, 1};

void BuildChildPicker() {
    Camera(kBackdrop);
    AppObjects();

    auto canvas = Canvas("PickerCanvas");
    canvas->GetComponent<engine::Canvas>()->matchWidthOrHeight = 1;
    canvas->GetComponent<engine::Canvas>()->shrinkToFit = false;
    auto picker = engine::GameObject::Create("ChildPicker")->AddComponent<ChildPicker>();

    auto panel = Box("Panel", canvas, {0.5f, 0.5f}, {0, 0}, {1320, 940});
    Picture(panel, "", engine::Color::White(), false);
    Label(Box("Title", panel, {0.5f, 1}, {0, -80}, {1200, 100}), "Who is playing?", 76, kInk);

    // Three cards a row, two rows: a family's device keeps up to six children.
    static_assert(Family::kMostChildren == 6);
    for (std::size_t i = 0; i < Family::kMostChildren; ++i) {
        const float x = -420.0f + 420.0f * static_cast<float>(i % 3);
        const float y = i < 3 ? 90.0f : -290.0f;
        auto card = Box("Child" + std::to_string(i + 1), panel, {0.5f, 0.5f}, {x, y}, {380, 340});
        ChildPicker::Card c;
        auto face = Picture(card, "", {0.95f, 0.96f, 0.98f, 1}, false);
        c.Button = MakeButton(card, face);
        auto picture = Box("Picture", card, {0.5f, 0.5f}, {0, 40}, {210, 210});
        c.Picture = Picture(picture, "", ChildPicker::PictureColor(i), false);
        c.Initial = Label(Box("Initial", picture, {0.5f, 0.5f}, {0, 0}, {210, 210}), "", 130,
                          engine::Color::White());
        c.Name = Label(Box("Name", card, {0.5f, 0.5f}, {0, -120}, {360, 70}), "", 48, kInk);
        picker->Cards.push_back(c);
    }
}

}  // namespace

void RegisterChildPickerScene() {
    engine::SceneManager::Register("ChildPicker", BuildChildPicker);
}

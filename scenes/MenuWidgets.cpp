/*
 * Creates the cameras, canvases, boxes, pictures, labels and buttons that the menu and grown-up
 * screens are laid out with. Box makes a placed object under a parent, and Picture, Label and
 * MakeButton each add one component to an object that already exists, so a screen is built by
 * chaining them. Nothing here keeps state; AppObjects alone looks at what is already running
 * before it creates anything.
 */
#include "scenes/MenuWidgets.h"

#include "delivery/Audio.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "scenes/UIBar.h"
#include "service/OutboxSender.h"

namespace MenuWidgets {

using engine::GameObject;
using engine::Ref;
using engine::Vector2;

Ref<GameObject> Camera(engine::Color background) {
    auto go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform().SetLocalPosition({0, 0, -10});
    auto camera = go->AddComponent<engine::Camera>();
    camera->backgroundColor = background;
    return go;
}

Ref<GameObject> Canvas(const std::string& name, int sortingOrder) {
    auto go = GameObject::Create(name);
    go->AddComponent<engine::RectTransform>()->Stretch();
    auto canvas = go->AddComponent<engine::Canvas>();
    canvas->referenceResolution = {1920, 1080};
    canvas->shrinkToFit = true;
    canvas->sortingOrder = sortingOrder;
    return go;
}

// The parent is dereferenced at once, so it has to exist; position is measured from the anchor
// point inside it.
Ref<GameObject> Box(const std::string& name, const Ref<GameObject>& parent, Vector2 anchor,
                    Vector2 position, Vector2 size) {
    auto go = GameObject::Create(name, &parent->transform());
    go->AddComponent<engine::RectTransform>()->Place(anchor, position, size);
    return go;
}

Ref<engine::Image> Picture(const Ref<GameObject>& object, const std::string& sprite,
                           engine::Color color, bool preserveAspect) {
    auto image = object->AddComponent<engine::Image>();
    if (!sprite.empty()) image->sprite = engine::Resources::Load<engine::Sprite>(sprite);
    image->color = color;
    image->preserveAspect = preserveAspect;
    return image;
}

Ref<engine::Text> Label(const Ref<GameObject>& object, const std::string& text, int size,
                        engine::Color color, engine::TextAnchor alignment) {
    auto label = object->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->alignment = alignment;
    return label;
}

// The picture may sit on another object than the button: the phase buttons pass the face of a
// child.
Ref<engine::Button> MakeButton(const Ref<GameObject>& object, const Ref<engine::Image>& picture) {
    auto button = object->AddComponent<engine::Button>();
    button->targetGraphic = picture;
    return button;
}

Ref<GameObject> Padlock(const std::string& name, const Ref<GameObject>& parent, Vector2 position,
                        float size) {
    const engine::Color steel{0.32f, 0.34f, 0.40f, 1};
    auto lock = Box(name, parent, {1, 1}, position, {size, size});
    // The parts below are drawn on a grid of 100 units and scaled to the wanted size. At size 50
    // the factor is 0.5, so the body becomes 40 by 30.
    float s = size / 100;
    auto part = [&](const char* partName, Vector2 at, Vector2 extent) {
        auto p = Box(partName, lock, {0.5f, 0.5f}, at * s, extent * s);
        Picture(p, "", steel, false)->raycastTarget = false;
    };
    // A shackle of three bars over a body, readable at a glance as "locked".
    part("ShackleLeft", {-22, 22}, {12, 44});
    part("ShackleRight", {22, 22}, {12, 44});
    // As wide as the outer edges of the two side bars, 2 x (22 + 6) = 56, so the corners close.
    part("ShackleTop", {0, 44}, {56, 12});
    part("Body", {0, -16}, {80, 60});
    // Comes after the body so that it is drawn on top of it.
    auto hole = Box("Keyhole", lock, {0.5f, 0.5f}, Vector2{0, -14} * s, Vector2{14, 26} * s);
    Picture(hole, "", engine::Color{0.9f, 0.9f, 0.92f, 1}, false)->raycastTarget = false;
    return lock;
}

void HeaderBand(const Ref<GameObject>& canvas) {
    auto band = Box("Header", canvas, {0.5f, 1}, {0, -75}, {1920, 150});
    // Box has pinned the band to a single point with a fixed width. Spreading the anchors makes it
    // follow the canvas's width, and sizeDelta must then go to 0 across, because it is now added
    // to that width: leaving 1920 there would make the band far too wide.
    band->GetComponent<engine::RectTransform>()->anchorMin = {0, 1};
    band->GetComponent<engine::RectTransform>()->anchorMax = {1, 1};
    band->GetComponent<engine::RectTransform>()->sizeDelta = {0, 150};
    Picture(band, "", engine::Color{0.16f, 0.22f, 0.36f, 1}, false)->raycastTarget = false;
}

void AppObjects() {
    BuildUIBar();
    // Scenes call this each time they are built; testing selfObject keeps a second audio player or
    // sender from being created beside a running one.
    if (!Audio::selfObject) GameObject::Create("AudioPlayer")->AddComponent<Audio>();
    if (!OutboxSender::selfObject) GameObject::Create("OutboxSender")->AddComponent<OutboxSender>();
}

}  // namespace MenuWidgets

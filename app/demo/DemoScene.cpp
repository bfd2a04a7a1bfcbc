/*
 * Builds a demo world of sprites, a line and a canvas with a button, a toggle, a drop-down and a
 * text field, and supplies a scripted run that works those controls. BuildDemoScene leaves the
 * four controls in g_controls, and DemoScript reads them from there, so the scene must be built
 * before the script runs. The listeners on the controls all write to one status text, each through
 * its own copy of the Ref, which it tests before use. Small helpers make the repeated shapes: a
 * coloured sprite, a placed UI object and a text that fills its parent.
 */
#include "app/demo/DemoScene.h"

#include <any>
#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIDriver.h"

using namespace engine;

namespace velto::demo {

namespace {

// Follows the pointer while pressed, keeping the grab offset.
class Draggable : public Component {
  protected:
    // Remembers how far the sprite's position lies from the pointer at the press, so the sprite
    // does not jump to centre itself there. Pressed at x -1.2, a sprite at -1.5 gets an offset of
    // -0.3; with the pointer moved to 2.0 it lands at 1.7.
    void OnMouseDown() override { offset_ = transform().position() - PointerInWorld(); }
    void OnMouseDrag() override {
        Vector3 p = PointerInWorld() + offset_;
        // Only x and y follow the pointer; z is kept, so a drag cannot change the sprite's depth.
        transform().SetPosition({p.x, p.y, transform().position().z});
    }

  private:
    static Vector3 PointerInWorld() {
        // Without a main camera both handlers get the same default point, so the offset cancels it
        // out and the sprite stays where it is.
        auto cam = Camera::main();
        return cam ? cam->ScreenToWorldPoint(Input::mousePosition()) : Vector3();
    }
    Vector3 offset_;
};

// The position is in world units but the size is in pixels, cut to whole numbers for the blank
// sprite. The object is returned so a caller can turn it or add behaviour.
Ref<GameObject> Box(const std::string& name, Color color, Vector3 at, Vector2 pixels, int order) {
    auto o = GameObject::Create(name);
    o->transform().SetPosition(at);
    auto r = o->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Blank(name, static_cast<int>(pixels.x), static_cast<int>(pixels.y));
    r->color = color;
    r->sortingOrder = order;
    return o;
}

// The anchor is a fraction of the parent's rectangle, so {0.5f, 1} is its top centre, and the
// position counts from that point.
Ref<GameObject> UiObject(const std::string& name, Transform& parent, Vector2 anchor, Vector2 pos,
                         Vector2 size) {
    auto o = GameObject::Create(name, &parent);
    o->AddComponent<RectTransform>()->Place(anchor, pos, size);
    return o;
}

// The text gets a child object of its own, so the parent can carry an Image or a control as well.
Ref<Text> Label(Transform& parent, const std::string& text, int size, Color color,
                TextAnchor align) {
    auto o = GameObject::Create("Text", &parent);
    o->AddComponent<RectTransform>()->Stretch();
    // A negative width on a stretched rectangle makes it narrower than its parent, which keeps
    // left-aligned text off the edge. It is set after Stretch() so that the call cannot overwrite
    // it.
    o->GetComponent<RectTransform>()->sizeDelta = {-24, 0};
    auto t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    return t;
}

struct Controls {
    Ref<Button> button;
    Ref<Toggle> toggle;
    Ref<Dropdown> dropdown;
    Ref<InputField> field;
};
// The handles are empty until BuildDemoScene fills them. Building again replaces them, so the
// script then works on the newest controls.
Controls g_controls;

}  // namespace

// Takes no world: the caller must have set one up first, as main does with its World and backend.
// Parents are made before their children, because the helpers need the parent's Transform.
void BuildDemoScene() {
    auto cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 0, -10});
    auto camera = cam->AddComponent<Camera>();
    camera->backgroundColor = {0.93f, 0.95f, 0.98f, 1};

    // Three overlapping squares: sorting order, not creation order, decides who is in front.
    Box("Red", {0.9f, 0.2f, 0.2f, 1}, {-6.0f, 1.5f, 0}, {250, 250}, 3);
    // Green is created second but has the lowest order of the three, so red (3) covers blue (2)
    // and blue covers green (1).
    Box("Green", {0.2f, 0.75f, 0.3f, 1}, {-5.0f, 0.7f, 0}, {250, 250}, 1);
    // An alpha of 0.6 lets the green square show through where blue overlaps it.
    Box("Blue", {0.2f, 0.4f, 0.9f, 0.6f}, {-4.0f, -0.1f, 0}, {250, 250}, 2);
    auto turned = Box("Turned", {0.95f, 0.6f, 0.1f, 1}, {-5.0f, -3.0f, 0}, {150, 150}, 0);
    turned->transform().SetRotation(30);

    auto line = GameObject::Create("Line");
    auto lr = line->AddComponent<LineRenderer>();
    lr->SetPositions({{-7.5f, 3.8f, 0}, {-4.5f, 2.8f, 0}, {-2.0f, 3.9f, 0}, {0.5f, 2.6f, 0}});
    // The start and end values differ in both width and colour, so the line shows each of them
    // changing along its length.
    lr->startWidth = 0.08f;
    lr->endWidth = 0.3f;
    lr->startColor = {0.5f, 0.1f, 0.7f, 1};
    lr->endColor = {0.1f, 0.7f, 0.7f, 1};
    // Above the highest order given to a sprite here (4), so the line is drawn over the squares.
    lr->sortingOrder = 5;

    auto drag = Box("Drag me", {0.95f, 0.8f, 0.1f, 1}, {-1.5f, -2.5f, 0}, {140, 140}, 4);
    // The collider gives the pointer a shape to hit; Draggable's mouse handlers depend on it.
    drag->AddComponent<BoxCollider2D>();
    drag->AddComponent<Draggable>();

    auto canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<RectTransform>()->Stretch();
    Transform& canvas = canvasObject->transform();

    // Hung from the top centre: 140 high and centred 70 below the edge, the bar touches the top of
    // the canvas.
    auto titleBar = UiObject("Title", canvas, {0.5f, 1}, {0, -70}, {1920, 140});
    titleBar->AddComponent<Image>()->color = {0.25f, 0.3f, 0.55f, 1};
    Label(titleBar->transform(), "Velto engine demo: a big dog, a wig and a gap", 64,
          Color::White(), TextAnchor::MiddleCenter);

    auto panel = UiObject("Panel", canvas, {0.5f, 0.5f}, {420, -60}, {900, 760});
    panel->AddComponent<Image>()->color = {1, 1, 1, 0.92f};
    Transform& p = panel->transform();

    auto statusObject = UiObject("Status", p, {0.5f, 1}, {0, -70}, {860, 100});
    auto status = Label(statusObject->transform(), "Nothing pressed yet", 40,
                        {0.15f, 0.15f, 0.2f, 1}, TextAnchor::MiddleLeft);

    // Button.
    auto b = UiObject("Button", p, {0.5f, 1}, {-220, -200}, {380, 100});
    auto bImage = b->AddComponent<Image>();
    bImage->color = {0.2f, 0.6f, 0.35f, 1};
    Label(b->transform(), "Press me", 44, Color::White(), TextAnchor::MiddleCenter);
    g_controls.button = b->AddComponent<Button>();
    g_controls.button->targetGraphic = bImage;
    // The count must outlive this function and be changed from inside a lambda that is not
    // mutable, so the listener shares ownership of an int on the heap.
    auto clicks = std::make_shared<int>(0);
    g_controls.button->onClick.AddListener([status, clicks] {
        // Counted before the status test, so the number stays right even when there is no text to
        // show it.
        ++*clicks;
        if (status)
            status->text =
                "Button pressed " + std::to_string(*clicks) + (*clicks == 1 ? " time" : " times");
    });

    // Toggle: a box with a check mark and a label.
    auto t = UiObject("Toggle", p, {0.5f, 1}, {230, -200}, {380, 100});
    auto box = UiObject("Box", t->transform(), {0, 0.5f}, {50, 0}, {70, 70});
    box->AddComponent<Image>()->color = {0.3f, 0.3f, 0.35f, 1};
    auto check = UiObject("Check", box->transform(), {0.5f, 0.5f}, {0, 0}, {46, 46});
    auto checkImage = check->AddComponent<Image>();
    checkImage->color = {0.95f, 0.75f, 0.1f, 1};
    // Centred at 240 and 280 wide, the label spans 100 to 380 of the toggle's 380, clear of the
    // box, which spans 15 to 85.
    auto tl = UiObject("Label", t->transform(), {0, 0.5f}, {240, 0}, {280, 100});
    Label(tl->transform(), "Sound on", 40, {0.15f, 0.15f, 0.2f, 1}, TextAnchor::MiddleLeft);
    g_controls.toggle = t->AddComponent<Toggle>();
    // The toggle's graphic is the check mark and not the box behind it, so the box is no part of
    // the on and off state.
    g_controls.toggle->graphic = checkImage;
    g_controls.toggle->onValueChanged.AddListener([status](bool on) {
        if (status) status->text = on ? "Toggle is on" : "Toggle is off";
    });

    // Drop-down whose entries carry a number.
    auto d = UiObject("Dropdown", p, {0.5f, 1}, {0, -340}, {820, 100});
    d->AddComponent<Image>()->color = {0.85f, 0.88f, 0.95f, 1};
    auto caption = Label(d->transform(), "", 40, {0.1f, 0.1f, 0.2f, 1}, TextAnchor::MiddleLeft);
    auto arrow = UiObject("Arrow", d->transform(), {1, 0.5f}, {-50, 0}, {40, 40});
    arrow->AddComponent<Image>()->color = {0.25f, 0.3f, 0.55f, 1};
    g_controls.dropdown = d->AddComponent<Dropdown>();
    g_controls.dropdown->captionText = caption;
    g_controls.dropdown->AddOptions({{"Phase 2: s a t p", nullptr, 2},
                                     {"Phase 3: ch sh th", nullptr, 3},
                                     {"Phase 4: st nd mp", nullptr, 4}});
    // A local copy, because a lambda cannot capture a global; it also ties the listener to this
    // drop-down if g_controls is filled again.
    Ref<Dropdown> dd = g_controls.dropdown;
    g_controls.dropdown->onValueChanged.AddListener([status, dd](int) {
        // The index is ignored and the number comes from the chosen entry, so the second entry
        // gives "Chose phase 3". any_cast throws unless the data is exactly an int, so new entries
        // must carry an int too.
        if (status && dd && dd->selected())
            status->text =
                "Chose phase " + std::to_string(std::any_cast<int>(dd->selected()->data));
    });

    // Text field with a placeholder.
    auto f = UiObject("Name", p, {0.5f, 1}, {0, -480}, {820, 100});
    f->AddComponent<Image>()->color = {0.97f, 0.97f, 0.9f, 1};
    // The placeholder and the typed text fill the same rectangle, and the field is given both,
    // each in its own role.
    auto placeholder = Label(f->transform(), "Type your name", 40, {0.55f, 0.55f, 0.6f, 1},
                             TextAnchor::MiddleLeft);
    auto typed = Label(f->transform(), "", 40, {0.1f, 0.1f, 0.2f, 1}, TextAnchor::MiddleLeft);
    g_controls.field = f->AddComponent<InputField>();
    g_controls.field->textComponent = typed;
    g_controls.field->placeholder = placeholder;
    g_controls.field->onSubmit.AddListener([status](std::string name) {
        if (status) status->text = "Hello, " + name + "!";
    });

    auto hint = UiObject("Hint", p, {0.5f, 0}, {0, 90}, {860, 140});
    Label(hint->transform(),
          "Drag the yellow square. Controls in front of it take the pointer first.", 34,
          {0.3f, 0.3f, 0.35f, 1}, TextAnchor::MiddleLeft);
    Debug::Log("Demo scene built");
}

// A coroutine: each co_await hands control back to the engine, so the steps spread over several
// frames and every action is handled before the next one starts.
Routine DemoScript() {
    co_await WaitForSeconds(0.1f);
    ui::TypeText(g_controls.field, "Sam", true);
    co_await NextFrame();
    ui::Click(g_controls.toggle);
    co_await NextFrame();
    // Awaited as a routine of its own, so the button is not pressed until the choice is finished.
    co_await ui::ChooseOption(g_controls.dropdown, 1);
    ui::Click(g_controls.button);
    co_await NextFrame();
    ui::Click(g_controls.dropdown);  // left open, to show the list
}

}  // namespace velto::demo

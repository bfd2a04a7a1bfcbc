#include "scenes/GrownupWidgets.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/MenuWidgets.h"

namespace GrownupWidgets {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using MenuWidgets::Box;
using MenuWidgets::Label;
using MenuWidgets::Picture;

// This colour and the next two are declared extern in the header, which gives them external
// linkage; a namespace constant without such a declaration, like kFrame or kHint, stays private to
// its source file.
const Color kInk{0.12f, 0.16f, 0.28f, 1};
// Dark enough that white words read on it.
const Color kBlue{0.0f, 0.42f, 0.72f, 1};
const Color kQuiet{0.36f, 0.40f, 0.47f, 1};
const Color kFrame{0.62f, 0.68f, 0.78f, 1};
const Color kHint{0.40f, 0.43f, 0.48f, 1};

namespace {
// A white box inside a thin frame; returns the white box.
Ref<GameObject> FramedBox(const std::string& name, const Ref<GameObject>& parent, Vector2 position,
                          Vector2 size) {
    auto frame = Box(name, parent, {0.5f, 0.5f}, position, size);
    Picture(frame, "", kFrame, false);
    // Six units smaller than the frame, which leaves a border of 3 on each side.
    auto face = Box("Face", frame, {0.5f, 0.5f}, {0, 0}, {size.x - 6, size.y - 6});
    Picture(face, "", Color::White(), false)->raycastTarget = false;
    // Callers get the outer frame: it carries the control, and its own picture, the border colour,
    // is what they use as the target graphic.
    return frame;
}
}  // namespace

Ref<engine::InputField> TextField(const std::string& name, const Ref<GameObject>& parent,
                                  Vector2 position, Vector2 size, const std::string& placeholder) {
    auto frame = FramedBox(name, parent, position, size);
    auto field = frame->AddComponent<engine::InputField>();
    field->targetGraphic = frame->GetComponent<engine::Image>();
    // Hint and typed text share the same rectangle, 20 units in from either side, so typing starts
    // exactly where the hint stood.
    auto hint = Box("Placeholder", frame, {0.5f, 0.5f}, {0, 0}, {size.x - 40, size.y});
    field->placeholder = Label(hint, placeholder, 42, kHint, engine::TextAnchor::MiddleLeft);
    auto text = Box("Text", frame, {0.5f, 0.5f}, {0, 0}, {size.x - 40, size.y});
    field->textComponent = Label(text, "", 42, kInk, engine::TextAnchor::MiddleLeft);
    field->textComponent->wrap = false;
    return field;
}

Ref<engine::Toggle> TickBox(const std::string& name, const Ref<GameObject>& parent,
                            Vector2 position, float width, const std::string& sentence) {
    // The whole line takes the click, not only the little box.
    auto line = Box(name, parent, {0.5f, 0.5f}, position, {width, 90});
    Picture(line, "", Color::Clear(), false);
    auto toggle = line->AddComponent<engine::Toggle>();
    // The offset is from the line's centre. For a width of 1000 the box is centred at -460 and
    // ends at -425, while the sentence runs from -380 to the right edge at 500.
    auto box = FramedBox("Box", line, {-width / 2 + 40, 0}, {70, 70});
    box->GetComponent<engine::Image>()->raycastTarget = false;
    auto tick = Box("Checkmark", box, {0.5f, 0.5f}, {0, 0}, {44, 44});
    toggle->graphic = Picture(tick, "", kBlue, false);
    toggle->graphic->raycastTarget = false;
    auto text = Box("Label", line, {0.5f, 0.5f}, {60, 0}, {width - 120, 90});
    Label(text, sentence, 36, kInk, engine::TextAnchor::MiddleLeft);
    return toggle;
}

Ref<engine::Dropdown> DropDown(const std::string& name, const Ref<GameObject>& parent,
                               Vector2 position, Vector2 size, bool pictures) {
    auto frame = FramedBox(name, parent, position, size);
    auto list = frame->AddComponent<engine::Dropdown>();
    list->targetGraphic = frame->GetComponent<engine::Image>();
    list->itemHeight = size.y;
    // Tinted, so an open list stands apart from the white panel it lies on.
    list->listColor = {0.94f, 0.96f, 0.99f, 1};
    float pictureSide = pictures ? size.y - 16 : 0;
    if (pictures) {
        auto picture =
            Box("Picture", frame, {0, 0.5f}, {10 + pictureSide / 2, 0}, {pictureSide, pictureSide});
        list->captionImage = Picture(picture, "", Color::White(), true);
        list->captionImage->raycastTarget = false;
        list->captionImage->SetEnabled(false);
    }
    auto caption = Box("Label", frame, {0.5f, 0.5f}, {-30 + pictureSide / 2, 0},
                       {size.x - 100 - pictureSide, size.y});
    list->captionText = Label(caption, "", 46, kInk, engine::TextAnchor::MiddleLeft);
    list->captionText->wrap = false;
    // A downward pointer of three stepped bars: the font need not hold an arrow.
    auto arrow = Box("Arrow", frame, {1, 0.5f}, {-45, 0}, {40, 40});
    for (int step = 0; step < 3; ++step) {
        auto bar = Box("Step" + std::to_string(step), arrow, {0.5f, 0.5f},
                       {0, 9.0f - 9.0f * static_cast<float>(step)},
                       {32.0f - 11.0f * static_cast<float>(step), 9});
        Picture(bar, "", kInk, false)->raycastTarget = false;
    }
    return list;
}

// The caption is white whatever the colour, so callers need to pass a dark one.
Ref<engine::Button> LabelledButton(const std::string& name, const Ref<GameObject>& parent,
                                   Vector2 position, Vector2 size, const std::string& caption,
                                   Color color, int fontSize) {
    auto go = Box(name, parent, {0.5f, 0.5f}, position, size);
    auto button = MenuWidgets::MakeButton(go, Picture(go, "", color, false));
    auto text = Box("Label", go, {0.5f, 0.5f}, {0, 0}, {size.x - 24, size.y});
    Label(text, caption, fontSize, Color::White());
    return button;
}

}  // namespace GrownupWidgets

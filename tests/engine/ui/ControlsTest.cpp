/*
 * Drives the UI controls without a window by queuing pointer and key input and running frames of a
 * test world. UiScene supplies a canvas on a 1920 by 1080 screen and places controls by their
 * offset from its centre, (960, 540), with y pointing up. Queued input takes effect when a frame
 * runs, so tests queue first, call Frame and then check. Listeners record what a control reported,
 * which shows both that it told of a change and that it kept quiet when nothing changed.
 */
#include <gtest/gtest.h>

#include <any>

#include "engine/core/Routine.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIDriver.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/UiScene.h"

using namespace engine;
using velto::test::UiScene;

namespace {

// Counts the presses that reach a scene collider, to show whether a control in front let them
// through.
struct CountsDowns : Component {
    int downs = 0;
    void OnMouseDown() override { ++downs; }
};

TEST(RectTransform, AnchorsPivotAndScaleFollowTheScreen) {
    UiScene s;
    auto o = s.Place("Box", 100, -50, 200, 80);
    // The centre is (960 + 100, 540 - 50) = (1060, 490). Taking off half the size gives the lower
    // left corner (960, 450).
    EXPECT_EQ(o->GetComponent<RectTransform>()->worldRect(),
              Rect(960 + 100 - 100, 540 - 50 - 40, 200, 80));

    // Half the reference size halves every length.
    velto::test::HeadlessScreen small(960, 540);
    // The screen is 960 wide against a reference of 1920, so the scale is 0.5: offset (50, -25),
    // size 100 by 40, corner (480, 225).
    EXPECT_EQ(o->GetComponent<RectTransform>()->worldRect(),
              Rect(480 + 50 - 50, 270 - 25 - 20, 100, 40));

    // A parent scaled to 0 takes its children's boxes away (how panels are hidden).
    auto child = s.Place("Child", 0, 0, 10, 10, &o->transform());
    o->transform().SetLocalScale({0, 0, 0});
    // The child's own scale is untouched. Its size is 0 because the parent's scale multiplies into
    // it.
    Rect r = child->GetComponent<RectTransform>()->worldRect();
    EXPECT_EQ(r.width, 0);
    EXPECT_EQ(r.height, 0);
}

TEST(Button, ClickRunsActionsAndIsHitBeforeASceneCollider) {
    UiScene s;
    auto cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    auto thing = GameObject::Create("Thing");
    thing->AddComponent<BoxCollider2D>();
    auto counter = thing->AddComponent<CountsDowns>();

    // Centred on the canvas and so in front of the collider, which the last step hits at that same
    // point.
    auto b = s.Place("Button", 0, 0, 300, 300);
    b->AddComponent<Image>();
    auto button = b->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    s.t.Frame();

    ASSERT_TRUE(ui::Click(button));
    s.t.Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(counter->downs, 0) << "the collider behind the button heard the press";

    // Not interactable: no click, and the press still stops at the button.
    button->interactable = false;
    ui::Click(button);
    s.t.Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(counter->downs, 0);

    // Hidden by scale: the press reaches the collider.
    b->transform().SetLocalScale({0, 0, 0});
    // Raw pointer events aimed at the screen centre, since a button scaled to 0 no longer has an
    // area to click.
    Input::QueuePointerDown({960, 540});
    Input::QueuePointerUp({960, 540});
    s.t.Frame();
    EXPECT_EQ(counter->downs, 1);
}

TEST(Button, ReleaseOutsideIsNoClickButPressAndReleaseAreHeard) {
    UiScene s;
    // Covers 910 to 1010 across and 490 to 590 up, so the press at (960, 540) is inside and the
    // release at (10, 10) is outside.
    auto button = s.Place("Button", 0, 0, 100, 100)->AddComponent<Button>();
    int clicks = 0, downs = 0, ups = 0;
    button->onClick.AddListener([&] { ++clicks; });
    button->onPointerDown.AddListener([&] { ++downs; });
    button->onPointerUp.AddListener([&] { ++ups; });
    Input::QueuePointerDown({960, 540});
    // A frame runs between press and release so that the pressed state can be seen.
    s.t.Frame();
    EXPECT_TRUE(button->isPressed());
    Input::QueuePointerMove({10, 10});
    Input::QueuePointerUp({10, 10});
    s.t.Frame();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(clicks, 0);
}

TEST(Toggle, ClickFlipsAndTellsOnlyOnChange) {
    UiScene s;
    auto o = s.Place("Toggle", 0, 0, 60, 60);
    auto check = s.Place("Check", 0, 0, 40, 40, &o->transform())->AddComponent<Image>();
    auto toggle = o->AddComponent<Toggle>();
    toggle->graphic = check;
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool v) { heard.push_back(v); });
    s.t.Frame();
    // The toggle starts off, so its graphic must have been disabled by now.
    EXPECT_FALSE(check->enabled());
    ui::Click(toggle);  // the press lands on the check mark, a child of the toggle
    s.t.Frame();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->enabled());
    // Already on, so nothing is reported. The next call does change the value but is silent by
    // request, which leaves the click as the one entry in heard.
    toggle->SetIsOn(true);
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(heard, std::vector<bool>{true});
}

// A scene with one input field and lists of what its three events reported. The listeners capture
// this, so a FieldScene must not be copied or moved once built.
struct FieldScene : UiScene {
    Ref<InputField> field;
    Ref<Text> shown;
    std::vector<std::string> changed, ended, submitted;
    FieldScene() {
        auto o = Place("Field", 0, 0, 600, 80);
        o->AddComponent<Image>();
        shown = Label(o->transform());
        field = o->AddComponent<InputField>();
        field->textComponent = shown;
        field->onValueChanged.AddListener([this](std::string v) { changed.push_back(v); });
        field->onEndEdit.AddListener([this](std::string v) { ended.push_back(v); });
        field->onSubmit.AddListener([this](std::string v) { submitted.push_back(v); });
        t.Frame();
    }
};

TEST(InputField, TypedTextEditsAtTheCaretAndSubmits) {
    FieldScene s;
    ASSERT_TRUE(ui::TypeText(s.field, "cät"));
    s.t.Frame();
    EXPECT_TRUE(s.field->isFocused());
    EXPECT_EQ(s.field->text(), "cät");
    // The caret counts characters, not bytes: "cät" is 4 bytes long in UTF-8 but has 3 characters.
    EXPECT_EQ(s.field->caretPosition(), 3);
    auto& ui = World::Current().GetSubsystem<UISystem>();
    EXPECT_TRUE(ui.wantsTextInput());
    // These inputs are handled in order within one frame. Left moves the caret from 3 to 2,
    // Backspace removes "ä" to give "ct" with the caret at 1, and "a" goes in there to make "cat".
    ui.QueueKey(UIKey::Left);
    ui.QueueKey(UIKey::Backspace);  // removes the two-byte ä whole
    ui.QueueText("a\x01");          // control characters are dropped
    ui.QueueKey(UIKey::Enter);
    s.t.Frame();
    EXPECT_EQ(s.field->text(), "cat");
    EXPECT_EQ(s.submitted, std::vector<std::string>{"cat"});
    EXPECT_EQ(s.ended, std::vector<std::string>{"cat"});
    EXPECT_FALSE(s.field->isFocused());
    EXPECT_FALSE(ui.wantsTextInput());
    // The typed "cät" is reported once as a whole, not letter by letter. Moving the caret and
    // pressing Enter add no entry.
    EXPECT_EQ(s.changed, (std::vector<std::string>{"cät", "ct", "cat"}));
    // Unfocused, typing goes nowhere.
    ui.QueueText("x");
    s.t.Frame();
    EXPECT_EQ(s.field->text(), "cat");
}

TEST(InputField, PasswordShowsMarksAndAClickElsewhereEndsTheEdit) {
    FieldScene s;
    s.field->contentType = ContentType::Password;
    // The limit also counts characters: of the seven in "sécret!" the first five stay, "sécre",
    // although they take 6 bytes.
    s.field->characterLimit = 5;
    ui::TypeText(s.field, "sécret!");
    s.t.Frame();
    EXPECT_EQ(s.field->text(), "sécre");
    // One mark per character, so five and not six. The field's own text stays readable to the
    // program.
    EXPECT_EQ(s.shown->text, "*****");
    // The field spans 660 to 1260 across and 500 to 580 up, so (5, 5) is well outside it.
    Input::QueuePointerDown({5, 5});
    Input::QueuePointerUp({5, 5});
    s.t.Frame();
    EXPECT_FALSE(s.field->isFocused());
    EXPECT_EQ(s.ended, std::vector<std::string>{"sécre"});
    // Losing the focus ends the edit but does not submit it; in the test above Enter did both.
    EXPECT_TRUE(s.submitted.empty());
}

TEST(InputField, TabHandsTheKeyboardToTheNextField) {
    FieldScene s;
    // Placed 200 lower, at 300 to 380 up, so the two fields do not overlap.
    auto o = s.Place("Second", 0, -200, 600, 80);
    o->AddComponent<Image>();
    auto second = o->AddComponent<InputField>();
    s.field->next = second;
    ui::TypeText(s.field, "name");
    auto& ui = World::Current().GetSubsystem<UISystem>();
    ui.QueueKey(UIKey::Tab);
    // Queued in the same frame as the Tab. The focus has to move before this text is handled, or
    // "word" would end up in the first field.
    ui.QueueText("word");
    s.t.Frame();
    EXPECT_EQ(s.field->text(), "name");
    EXPECT_EQ(s.ended, std::vector<std::string>{"name"});
    EXPECT_EQ(second->text(), "word");
    EXPECT_TRUE(second->isFocused());
    // The last field has no next one: Tab only ends its edit.
    ui.QueueKey(UIKey::Tab);
    s.t.Frame();
    EXPECT_FALSE(second->isFocused());
    EXPECT_FALSE(ui.wantsTextInput());
}

// A caller's own type, carried by a dropdown entry and taken out again with any_cast.
struct ClassRoom {
    std::string name;
};

TEST(Dropdown, ChoosingAnEntryCarriesItsObjectAndTellsOnce) {
    UiScene s;
    auto o = s.Place("Classes", 0, 300, 400, 60);
    o->AddComponent<Image>();
    auto caption = s.Label(o->transform());
    auto dd = o->AddComponent<Dropdown>();
    dd->captionText = caption;
    dd->AddOptions({{"Owls", nullptr, ClassRoom{"owls"}},
                    {"Foxes", nullptr, ClassRoom{"foxes"}},
                    {"Bees", nullptr, ClassRoom{"bees"}}});
    // Adding the first options already selects entry 0 and updates the caption. The listener is
    // attached afterwards, so heard starts empty.
    EXPECT_EQ(caption->text, "Owls");
    std::vector<int> heard;
    dd->onValueChanged.AddListener([&](int v) { heard.push_back(v); });
    s.t.Frame();

    // Choosing an entry takes several frames, since the list must open before an entry can be
    // clicked. It therefore runs as a routine while the test advances the frames.
    World::Current().StartRoutine(ui::ChooseOption(dd, 2));
    s.t.Frames(4);
    EXPECT_FALSE(dd->IsExpanded());
    EXPECT_EQ(dd->value(), 2);
    EXPECT_EQ(caption->text, "Bees");
    // any_cast throws if the entry holds another type, so this checks the type as well as the
    // name.
    EXPECT_EQ(std::any_cast<ClassRoom>(dd->selected()->data).name, "bees");
    EXPECT_EQ(heard, std::vector<int>{2});
    // The three are the canvas, the dropdown and its caption. Any more would be objects left from
    // the opened list.
    EXPECT_EQ(World::Current().ObjectCount(), 3u) << "the open list was not removed";

    // The same entry again changes nothing; a click beside the list closes it.
    World::Current().StartRoutine(ui::ChooseOption(dd, 2));
    s.t.Frames(3);
    ui::Click(dd);
    s.t.Frame();
    ASSERT_TRUE(dd->IsExpanded());
    // The dropdown spans 760 to 1160 across and 810 to 870 up, so this press falls beside it and
    // beside its list.
    Input::QueuePointerDown({5, 5});
    Input::QueuePointerUp({5, 5});
    s.t.Frame();
    EXPECT_FALSE(dd->IsExpanded());
    EXPECT_EQ(heard, std::vector<int>{2});

    dd->SetValue(99);  // clamped to the last entry, unchanged
    EXPECT_EQ(heard, std::vector<int>{2});
    dd->ClearOptions();
    // With no entries there is no selection, so callers must expect a null pointer here.
    EXPECT_EQ(dd->selected(), nullptr);
    EXPECT_EQ(caption->text, "");
    EXPECT_TRUE(s.t.log.errors().empty()) << s.t.log.All();
}

TEST(Text, WrapsAtTheBoxWidthWithTheLiteracyFont) {
    UiScene s;
    // The label stretches over its parent, so its width for wrapping is the box's 300.
    auto text = s.Label(s.Place("Box", 0, 0, 300, 400)->transform());
    text->fontSize = 40;
    text->text = "a big green dog ran to the hill";
    EXPECT_TRUE(text->usedFont()->loaded()) << "Andika was not found";
    auto layout = text->ComputeLayout();
    // Must stop the test on failure: with a single line the width check below would not show that
    // any wrapping took place.
    ASSERT_GT(layout.lines.size(), 1u);
    for (auto& line : layout.lines)
        EXPECT_LE(line.width, 300.0f) << line.text;
    text->wrap = false;
    // The text has no line breaks of its own, so without wrapping it stays on one line, however
    // wide.
    EXPECT_EQ(text->ComputeLayout().lines.size(), 1u);
}

}  // namespace

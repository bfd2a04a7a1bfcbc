// The open list of a drop-down with a real class's worth of entries: where it lies on the screen,
// how tall its rows are, and how a finger and a mouse wheel scroll it (on the virtual clock).

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDriver.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/UiScene.h"

namespace velto::test {
namespace {

using namespace engine;

struct ListScene {
    UiScene s;
    Ref<Dropdown> dd;
    Ref<Text> caption;

    // A control of the given centre height (reference pixels from the canvas centre).
    ListScene(int entries, float y, int chosen = 0) {
        Screen::SetSize(1024, 768);
        auto o = s.Place("Pupils", 0, y, 500, 100);
        o->AddComponent<Image>();
        caption = s.Label(o->transform());
        dd = o->AddComponent<Dropdown>();
        dd->captionText = caption;
        std::vector<std::string> names;
        for (int i = 0; i < entries; ++i)
            names.push_back("pupil " + std::to_string(i + 1));
        dd->AddOptions(names);
        dd->SetValueWithoutNotify(chosen);
        s.t.Frame();
    }
    Ref<DropdownList> Open() {
        ui::Click(dd);
        s.t.Frames(2);
        return dd->list();
    }
    // A finger put down on the list, moved by dy screen pixels over `frames` frames, held still
    // for `hold` frames and lifted.
    void Swipe(float dy, int frames = 6, int hold = 0) {
        Rect w = dd->list()->window();
        Vector2 at{w.x + w.width / 2, dy > 0 ? w.y + w.height * 0.2f : w.y + w.height * 0.8f};
        Input::QueuePointerDown(at);
        s.t.Frame();
        for (int i = 1; i <= frames; ++i) {
            Input::QueuePointerMove({at.x, at.y + dy * static_cast<float>(i) / frames});
            s.t.Frame();
        }
        s.t.Frames(hold);
        Input::QueuePointerUp({at.x, at.y + dy});
        s.t.Frame();
    }
};

TEST(DropdownList, LiesInsideTheScreenWithRowsForAFingerWhateverTheClassSize) {
    struct Case {
        int entries;
        float y;  // the control's centre, reference pixels from the screen's middle
        int chosen;
    } cases[] = {{1, 0, 0},   {6, 0, 5},    {6, 400, 2},   {30, -400, 29},
                 {30, 0, 14}, {30, 400, 0}, {40, 300, 39}, {40, -300, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + " entries, control at " + std::to_string(c.y) +
                     ", chosen " + std::to_string(c.chosen));
        ListScene l(c.entries, c.y, c.chosen);
        auto list = l.Open();
        ASSERT_TRUE(list);
        Rect w = list->window();
        EXPECT_GE(w.y, 0);
        EXPECT_LE(w.yMax(), 768.5f);
        EXPECT_GE(list->rowPixels(), 0.135f * 768 - 0.5f);
        // Whole rows only, and the whole list when the screen has room for it.
        EXPECT_NEAR(w.height, list->rowPixels() * static_cast<float>(list->visibleRows()), 0.5f);
        // Shortened only when one more row fits on neither side of the control.
        if (list->visibleRows() < c.entries) {
            Rect box = l.dd->rectTransform()->worldRect();
            float margin = 0.02f * 768;
            float room = std::max(box.y - margin, 768 - margin - box.yMax());
            EXPECT_GT(static_cast<float>(list->visibleRows() + 1) * list->rowPixels(), room);
        }
        // It opens where the chosen entry is, marked.
        EXPECT_LE(list->firstWhollyShown(), c.chosen);
        EXPECT_GE(list->lastWhollyShown(), c.chosen);
        auto chosen = l.dd->ItemButton(c.chosen);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->GetComponent<Image>()->color, l.dd->selectedItemColor);
        // Entries out of the window take no taps.
        for (int i = 0; i < c.entries; ++i)
            if (i < list->firstWhollyShown() - 1 || i > list->lastWhollyShown() + 1) {
                EXPECT_FALSE(l.dd->ItemButton(i)) << i;
            }
    }
}

TEST(DropdownList, WithNoEntriesItDoesNotOpen) {
    ListScene l(0, 0);
    EXPECT_FALSE(l.Open());
    EXPECT_EQ(l.caption->text, "");
}

TEST(DropdownList, AFingerScrollsItAndAFlickGlidesOnWithoutChoosing) {
    ListScene l(40, 300);
    auto list = l.Open();
    ASSERT_TRUE(list);
    std::vector<int> heard;
    l.dd->onValueChanged.AddListener([&](int v) { heard.push_back(v); });
    const float window = list->window().height;

    // A drag moves the entries with the finger; held still before it lifts, they stop with it.
    l.Swipe(list->rowPixels() * 1.5f, 30, 12);
    l.s.t.Frames(5);
    EXPECT_NEAR(list->offset(), list->rowPixels() * 1.5f, 0.5f);
    EXPECT_EQ(list->speed(), 0);
    EXPECT_TRUE(heard.empty()) << "the drag chose the entry it began on";

    // Two flicks of about half the window each reach the last of forty.
    for (int flick = 0; flick < 2; ++flick) {
        l.Swipe(window * 0.5f);
        EXPECT_GT(list->speed(), 0);
        l.s.t.RunFor(4);
        EXPECT_EQ(list->speed(), 0) << "still gliding after 4 s";
    }
    EXPECT_EQ(list->offset(), list->maxOffset());
    EXPECT_EQ(list->lastWhollyShown(), 39);
    EXPECT_TRUE(heard.empty());

    // A touch on a gliding list stops it; it is no choice.
    l.Swipe(-window * 0.5f);
    ASSERT_NE(list->speed(), 0);
    l.s.t.Frames(3);
    Vector2 middle{list->window().x + 50, list->window().y + list->window().height / 2};
    Input::QueuePointerDown(middle);
    Input::QueuePointerUp(middle);
    l.s.t.Frame();
    EXPECT_EQ(list->speed(), 0);
    EXPECT_TRUE(l.dd->IsExpanded());
    EXPECT_TRUE(heard.empty());

    // At rest, a tap chooses the entry under the finger.
    int shown = list->firstWhollyShown();
    ASSERT_TRUE(ui::Click(l.dd->ItemButton(shown)));
    l.s.t.Frames(2);
    EXPECT_FALSE(l.dd->IsExpanded());
    EXPECT_EQ(heard, std::vector<int>{shown});
}

TEST(DropdownList, TheWheelTurnsItARowANotchWithinItsEnds) {
    ListScene l(30, 0);
    auto list = l.Open();
    ASSERT_TRUE(list);
    auto& ui = World::Current().GetSubsystem<UISystem>();
    Rect w = list->window();
    Vector2 over{w.x + w.width / 2, w.y + w.height / 2};
    ui.QueueScroll(over, -3);  // towards the user: further down the list
    l.s.t.Frame();
    EXPECT_NEAR(list->offset(), 3 * list->rowPixels(), 0.5f);
    ui.QueueScroll(over, 50);
    l.s.t.Frame();
    EXPECT_EQ(list->offset(), 0);
    ui.QueueScroll(over, -500);
    l.s.t.Frame();
    EXPECT_EQ(list->offset(), list->maxOffset());
    EXPECT_EQ(list->lastWhollyShown(), 29);
    // Away from the list the wheel does nothing to it.
    ui.QueueScroll({2, 2}, 5);
    l.s.t.Frame();
    EXPECT_EQ(list->offset(), list->maxOffset());
}

TEST(DropdownList, ATurnedScreenLaysTheOpenListOutAgainInside) {
    ListScene l(30, 300, 12);
    auto list = l.Open();
    ASSERT_TRUE(list);
    Screen::SetSize(2340, 1080);
    l.s.t.Frames(2);
    ASSERT_TRUE(l.dd->list());
    Rect w = l.dd->list()->window();
    EXPECT_GE(w.y, 0);
    EXPECT_LE(w.yMax(), 1080.5f);
    EXPECT_GE(l.dd->list()->rowPixels(), 0.135f * 1080 - 0.5f);
    EXPECT_TRUE(l.s.t.log.errors().empty()) << l.s.t.log.All();
}

}  // namespace
}  // namespace velto::test

#pragma once
// A drop-down list. Each option has a label, an optional picture (shown beside the label in the
// list and on the control) and an attached value of any type (the object the entry stands for).
// A click opens the list above everything else; a click on an entry chooses it, a click anywhere
// else closes the list.
//
// The open list always lies inside the screen: below the control when the whole list fits there,
// else above it when it fits there, else on the roomier side cut to whole rows. A long list
// scrolls by finger drag (with momentum once the finger lifts) and by the mouse wheel; it opens
// scrolled to the chosen entry, which is marked in the list and on its scroll bar. Rows are never
// lower than a share of the screen's shorter side, so a finger can pick one on a phone.

#include <any>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/ui/DragTarget.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

class Button;
class GameObject;
class RectTransform;
class DropdownList;

struct DropdownOption {
    std::string text;
    SpritePtr image;
    std::any data;
};

class Dropdown : public Selectable {
  public:
    std::vector<DropdownOption> options;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    // Height of one entry of the open list in reference pixels; 0 uses the control's own height.
    float itemHeight = 0;
    // The least height of an entry as a share of the screen's shorter side: about 9 mm on a phone
    // held sideways, the smallest screen the game is played on.
    float minItemShare = 0.135f;
    // Reference pixels at the top of the screen that the open list keeps clear of (a bar).
    float topInset = 0;
    Color listColor{1, 1, 1, 1};
    Color itemTextColor{0.1f, 0.1f, 0.1f, 1};
    Color selectedItemColor{0.8f, 0.9f, 1, 1};
    Color scrollBarColor{0.45f, 0.5f, 0.58f, 1};
    Event<int> onValueChanged;

    int value() const { return value_; }
    // Clamped to the options; tells the listeners only when the value changes.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    // The caption shows the chosen option (blank with no options).
    void RefreshShownValue();
    void AddOptions(const std::vector<DropdownOption>& more);
    void AddOptions(const std::vector<std::string>& labels);
    void ClearOptions();
    // The chosen option, or null with no options.
    const DropdownOption* selected() const;

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }
    // The entry of the open list for an option: empty while closed, and while the entry is
    // scrolled wholly out of the list's window.
    Ref<Button> ItemButton(int index) const;
    // The open list's scrolling part (empty while closed).
    Ref<DropdownList> list() const { return scroller_; }

  protected:
    void OnPointerClick() override;
    void OnDisable() override { Hide(); }
    void OnDestroy() override { Hide(); }

  private:
    friend class DropdownList;
    void Build(float startOffset, bool toChosen);

    int value_ = 0;
    Ref<GameObject> list_;
    Ref<DropdownList> scroller_;
    std::vector<Ref<Button>> items_;
};

// The window of an open drop-down's entries: it places them for its scroll offset and scrolls
// them by drag, momentum and wheel.
class DropdownList : public Component, public DragTarget {
  public:
    // A flick's speed falls by this factor each second once the finger lifts.
    static constexpr float kDecayPerSecond = 1.4f;
    // Below this (pixels a second) a glide stops.
    static constexpr float kRestSpeed = 15.0f;

    // Pixels the entries are scrolled from the top: 0 shows the first entry at the top.
    float offset() const { return offset_; }
    float maxOffset() const;
    float speed() const { return velocity_; }
    float rowPixels() const { return rowPx_; }
    int visibleRows() const { return visibleRows_; }
    // The window on screen, in pixels.
    Rect window() const { return window_; }
    // Entries wholly inside the window, first and last (-1 when none).
    int firstWhollyShown() const;
    int lastWhollyShown() const;
    // Jumps (no glide) so that the entry stands in the window, as near its middle as the ends
    // allow.
    void ScrollIntoView(int index);
    void ScrollTo(float offset);

    bool OnPress(Vector2 screen) override;
    void OnBeginDrag(Vector2 screen) override;
    void OnDrag(Vector2 screen) override;
    void OnEndDrag(Vector2 screen) override;
    void OnScroll(float notches) override;

  protected:
    void Update() override;

  private:
    friend class Dropdown;
    void Place();

    Ref<Dropdown> owner_;
    Ref<RectTransform> rows_;
    std::vector<Ref<GameObject>> rowObjects_;
    Ref<RectTransform> thumb_;
    Ref<RectTransform> chosenMark_;
    Rect window_;
    float factor_ = 1;
    float rowPx_ = 0;
    int visibleRows_ = 0;
    int count_ = 0;
    float offset_ = 0;
    float velocity_ = 0;
    int screenW_ = 0, screenH_ = 0;
    float lastUpdate_ = -1;
    // The drag: where it began and the finger's recent heights, for the speed at lift-off.
    float dragStartY_ = 0, dragStartOffset_ = 0;
    struct Sample {
        double time;
        float y;
    };
    std::deque<Sample> samples_;
};

}  // namespace engine

#pragma once
// The UI's share of the frame: it sees every pointer press before the scene does (through an input
// interceptor), hits the controls of the canvases front to back, keeps the keyboard focus and feeds
// it the typed text and keys that the backend (or a test) queues.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"
#include "engine/input/Input.h"
#include "engine/math/Vector.h"
#include "engine/ui/Selectable.h"

namespace engine {

class GameObject;

class UISystem : public Subsystem {
  public:
    static constexpr int kPointerPriority = 100;

    // After the input system (-50), so a press and the text typed in the same frame arrive in
    // order.
    int order() const override { return -40; }
    void Pointer() override;
    void Clear() override;

    // Joins the pointer path (done by the first canvas).
    void Attach();

    // The front-most UI object that catches the pointer at a screen point, or empty.
    Ref<GameObject> HitTest(Vector2 screen) const;
    // The control that would take a press at a screen point (empty over plain pictures or nothing).
    Ref<Selectable> ControlAt(Vector2 screen) const;

    void QueueText(const std::string& utf8) { pending_.push_back({false, utf8, UIKey::Enter}); }
    void QueueKey(UIKey key) { pending_.push_back({true, {}, key}); }
    // A mouse wheel turned over a screen point: notches, positive away from the user.
    void QueueScroll(Vector2 screen, float notches) { scrolls_.push_back({screen, notches}); }
    // How far a finger must move before a press becomes a drag, in screen pixels.
    static float DragThreshold();
    bool dragging() const { return dragging_; }

    Ref<Selectable> focused() const { return focused_; }
    // True while a control that takes typed text has the focus (the backend turns text input on).
    bool wantsTextInput() const { return focused_ && focused_->WantsKeyboard(); }
    void Focus(const Ref<Selectable>& control);
    void ReleaseFocus(const Ref<Selectable>& control);

  private:
    bool OnPointer(PointerPhase phase, Vector2 screen);
    // The nearest drag target among the ancestors of a hit object.
    static Ref<Component> DragTargetOf(const Ref<GameObject>& hit);
    struct Pending {
        bool isKey;
        std::string text;
        UIKey key;
    };
    int interceptor_ = 0;
    Ref<Selectable> pressed_;
    Ref<Selectable> focused_;
    std::vector<Pending> pending_;
    struct Scroll {
        Vector2 screen;
        float notches;
    };
    std::vector<Scroll> scrolls_;
    Ref<Component> dragTarget_;
    Vector2 downAt_;
    bool dragging_ = false;
};

}  // namespace engine

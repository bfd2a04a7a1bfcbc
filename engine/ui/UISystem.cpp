#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DragTarget.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
struct Placed {
    Ref<GameObject> object;
    // Where a mask above the object lets it be hit (the whole screen without one).
    Rect shown;
};

Rect Intersect(const Rect& a, const Rect& b) {
    float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    float xMax = std::min(a.xMax(), b.xMax()), yMax = std::min(a.yMax(), b.yMax());
    return {x, y, std::max(0.0f, xMax - x), std::max(0.0f, yMax - y)};
}

// Objects of a canvas in drawing order (parents before children, siblings in order).
void Collect(Transform& t, Rect shown, std::vector<Placed>& out) {
    if (!t.gameObject().activeInHierarchy()) return;
    out.push_back({t.gameObject().self(), shown});
    if (auto mask = t.gameObject().GetComponent<RectMask>(); mask && mask->isActiveAndEnabled())
        if (auto rt = t.gameObject().GetComponent<RectTransform>())
            shown = Intersect(shown, rt->worldRect());
    for (Transform* child : t.children())
        Collect(*child, shown, out);
}

// An enabled Selectable catches even if its graphic is not a raycast target. A Text is not one by
// default, so a label lets presses through to what lies behind it.
bool Catches(const GameObject& object) {
    for (auto& c : object.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget) return true;
        if (dynamic_cast<Selectable*>(c.get())) return true;
    }
    return false;
}
}  // namespace

void UISystem::Attach() {
    // A non-zero id means already attached; registering twice would handle each press twice.
    if (interceptor_ != 0) return;
    interceptor_ = Input::AddPointerInterceptor(
        kPointerPriority,
        [this](PointerPhase phase, Vector2 screen) { return OnPointer(phase, screen); });
}

void UISystem::Clear() {
    interceptor_ = 0;  // the input system forgets its interceptors too
    pressed_.Reset();
    focused_.Reset();
    pending_.clear();
    scrolls_.clear();
    dragTarget_.Reset();
    dragging_ = false;
}

Ref<GameObject> UISystem::HitTest(Vector2 screen) const {
    auto canvases = Canvas::All();
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        std::vector<Placed> objects;
        Collect((*c)->transform(), (*c)->pixelRect(), objects);
        for (auto o = objects.rbegin(); o != objects.rend(); ++o) {
            if (!o->object || !Catches(*o->object)) continue;
            auto rt = o->object->GetComponent<RectTransform>();
            if (!rt) continue;
            Rect r = rt->worldRect();
            if (r.width > 0 && r.height > 0 && r.Contains(screen) && o->shown.Contains(screen))
                return o->object;
        }
    }
    return {};
}

Ref<Selectable> UISystem::ControlAt(Vector2 screen) const {
    Ref<GameObject> hit = HitTest(screen);
    if (!hit) return {};
    // Climbing the parents lets a press on a picture inside a button reach the button.
    for (Transform* t = &hit->transform(); t; t = t->parentPtr())
        for (auto& s : t->gameObject().GetComponents<Selectable>())
            if (s->isActiveAndEnabled()) return s;
    return {};
}

float UISystem::DragThreshold() {
    // A child's tap wanders a little; a drag is a move of a few millimetres.
    return std::max(8.0f, 0.02f * static_cast<float>(std::min(Screen::width(), Screen::height())));
}

Ref<Component> UISystem::DragTargetOf(const Ref<GameObject>& hit) {
    if (!hit) return {};
    for (Transform* t = &hit->transform(); t; t = t->parentPtr())
        for (auto& c : t->gameObject().components())
            if (c->isActiveAndEnabled() && dynamic_cast<DragTarget*>(c.get())) return c->self();
    return {};
}

bool UISystem::OnPointer(PointerPhase phase, Vector2 screen) {
    if (phase == PointerPhase::Down) {
        Ref<GameObject> hit = HitTest(screen);
        Ref<Selectable> control = ControlAt(screen);
        bool caught = control || hit;
        if (focused_ && !(control == focused_)) {
            Ref<Selectable> was = focused_;
            focused_.Reset();
            was->OnFocusLost();
        }
        dragTarget_ = DragTargetOf(hit);
        dragging_ = false;
        downAt_ = screen;
        bool kept = false;
        if (auto* target = dragTarget_ ? dynamic_cast<DragTarget*>(dragTarget_.get()) : nullptr)
            kept = target->OnPress(screen);
        pressed_ = !kept && control && control->IsInteractable() ? control : Ref<Selectable>();
        if (pressed_) pressed_->PointerPressed();
        return caught;
    }
    auto* target = dragTarget_ ? dynamic_cast<DragTarget*>(dragTarget_.get()) : nullptr;
    if (phase == PointerPhase::Move && target) {
        if (!dragging_ && Vector2::Distance(screen, downAt_) >= DragThreshold()) {
            dragging_ = true;
            // The finger is scrolling, not choosing: what it came down on is let go unclicked.
            if (Ref<Selectable> was = pressed_) {
                pressed_.Reset();
                was->PointerReleased(false);
            }
            target->OnBeginDrag(downAt_);
        }
        if (dragging_) target->OnDrag(screen);
        return true;
    }
    if (phase == PointerPhase::Up) {
        if (dragging_ && target) target->OnEndDrag(screen);
        dragging_ = false;
        dragTarget_.Reset();
        Ref<Selectable> released = pressed_;
        pressed_.Reset();
        if (released) released->PointerReleased(ControlAt(screen) == released);
    }
    return true;
}

void UISystem::Focus(const Ref<Selectable>& control) {
    if (focused_ == control) return;
    if (focused_) {
        Ref<Selectable> was = focused_;
        // The new focus is set first, so if the old control calls ReleaseFocus on itself, the new
        // one keeps it.
        focused_ = control;
        was->OnFocusLost();
        return;
    }
    focused_ = control;
}

void UISystem::ReleaseFocus(const Ref<Selectable>& control) {
    if (focused_ == control) focused_.Reset();
}

void UISystem::Pointer() {
    std::vector<Scroll> turns = std::move(scrolls_);
    scrolls_.clear();
    for (auto& turn : turns) {
        Ref<Component> c = DragTargetOf(HitTest(turn.screen));
        if (!c) continue;
        World::Guard([&] {
            if (auto* t = dynamic_cast<DragTarget*>(c.get())) t->OnScroll(turn.notches);
        });
    }
    std::vector<Pending> now = std::move(pending_);
    pending_.clear();
    for (auto& p : now) {
        Ref<Selectable> target = focused_;
        if (!target) continue;
        World::Guard([&] {
            if (p.isKey)
                target->OnKey(p.key);
            else
                target->OnTextInput(p.text);
        });
    }
}

}  // namespace engine

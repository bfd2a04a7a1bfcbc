/*
 * Routes input to controls. Once Attach has registered the interceptor, OnPointer turns presses
 * into calls on the control under the pointer and moves the focus away from a control when the
 * press lands elsewhere. Queued text and keys wait in pending_ until Pointer hands them to
 * whichever control is focused.
 */
#include "engine/ui/UISystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Objects of a canvas in drawing order (parents before children, siblings in order).
void Collect(Transform& t, std::vector<Ref<GameObject>>& out) {
    if (!t.gameObject().activeInHierarchy()) return;
    out.push_back(t.gameObject().self());
    for (Transform* child : t.children())
        Collect(*child, out);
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
    // Zeroing the id lets a later Attach register again.
    interceptor_ = 0;  // the input system forgets its interceptors too
    pressed_.Reset();
    focused_.Reset();
    pending_.clear();
}

Ref<GameObject> UISystem::HitTest(Vector2 screen) const {
    auto canvases = Canvas::All();
    // Both loops run against the drawing order, so what was drawn last is tested first.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        std::vector<Ref<GameObject>> objects;
        Collect((*c)->transform(), objects);
        for (auto o = objects.rbegin(); o != objects.rend(); ++o) {
            if (!*o || !Catches(**o)) continue;
            auto rt = (*o)->GetComponent<RectTransform>();
            if (!rt) continue;
            Rect r = rt->worldRect();
            if (r.width > 0 && r.height > 0 && r.Contains(screen)) return *o;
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

bool UISystem::OnPointer(PointerPhase phase, Vector2 screen) {
    if (phase == PointerPhase::Down) {
        Ref<Selectable> control = ControlAt(screen);
        bool caught = control || HitTest(screen);
        if (focused_ && !(control == focused_)) {
            // The focus is cleared before the callback, so OnFocusLost already sees it gone; the
            // copy keeps the control reachable.
            Ref<Selectable> was = focused_;
            focused_.Reset();
            was->OnFocusLost();
        }
        // A control that is not interactable gets no press, but still counts as caught.
        pressed_ = control && control->IsInteractable() ? control : Ref<Selectable>();
        if (pressed_) pressed_->PointerPressed();
        return caught;
    }
    if (phase == PointerPhase::Up) {
        Ref<Selectable> target = pressed_;
        pressed_.Reset();
        // Releasing over another control passes false, so the control can tell a drag away from a
        // click.
        if (target) target->PointerReleased(ControlAt(screen) == target);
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
    // Taking the queue first leaves anything a handler queues for the next call.
    std::vector<Pending> now = std::move(pending_);
    pending_.clear();
    for (auto& p : now) {
        // Read anew for each entry, as a handler may move the focus; entries with no focused
        // control are dropped.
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

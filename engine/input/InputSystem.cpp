/*
 * Turns queued pointer events into gestures, one at a time. A down picks the receiver, either an
 * interceptor (consumedBy_) or the object under the pointer (pressed_), and the rest of the
 * gesture goes there until the up. BeginFrame clears the per-frame flags and has to run before
 * Pointer, which sets them again while applying the queue.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

enum class Hook { Down, Drag, Up };

void Send(const Ref<GameObject>& object, Hook hook) {
    // Checked on every send, because the object may be destroyed or deactivated between its down
    // and its up; the hook is then skipped.
    if (!object || !object->activeInHierarchy()) return;
    switch (hook) {
        case Hook::Down:
            ComponentHooks::SendToAll(*object, &ComponentHooks::OnMouseDown);
            break;
        case Hook::Drag:
            ComponentHooks::SendToAll(*object, &ComponentHooks::OnMouseDrag);
            break;
        case Hook::Up:
            ComponentHooks::SendToAll(*object, &ComponentHooks::OnMouseUp);
            break;
    }
}

}  // namespace

void InputSystem::Queue(PointerPhase phase, Vector2 screen) {
    queue_.push_back({phase, screen});
}

int InputSystem::AddInterceptor(int priority, Input::Interceptor interceptor) {
    // An id must never be 0, which in consumedBy_ means that no interceptor owns the gesture.
    int id = nextInterceptor_++;
    interceptors_[id] = {priority, std::move(interceptor)};
    return id;
}

void InputSystem::RemoveInterceptor(int id) {
    interceptors_.erase(id);
    // The button stays held, but pressed_ is empty in a taken gesture, so its remaining drags and
    // up reach no object.
    if (consumedBy_ == id) consumedBy_ = 0;
}

void InputSystem::BeginFrame() {
    wentDown_ = wentUp_ = false;
    downThisFrame_ = false;
}

void InputSystem::Pointer() {
    // Events queued by the handlers below belong to the next frame.
    std::vector<Event> events = std::move(queue_);
    // A moved-from vector has no guaranteed content, so it is emptied before handlers queue into
    // it.
    queue_.clear();
    for (const Event& e : events)
        Apply(e);
    // Sent once a frame while held, even if the pointer did not move. Down in frame 1 and up in
    // frame 4 gives drags in frames 2 and 3 only.
    if (held_ && consumedBy_ == 0 && !downThisFrame_) Send(pressed_, Hook::Drag);
}

// Ends a running gesture without sending an up. The id counter is not reset, so an old id cannot
// remove an interceptor added later.
void InputSystem::Clear() {
    queue_.clear();
    interceptors_.clear();
    consumedBy_ = 0;
    pressed_.Reset();
    held_ = wentDown_ = wentUp_ = false;
}

void InputSystem::Apply(const Event& e) {
    switch (e.phase) {
        case PointerPhase::Down:
            Down(e.screen);
            break;
        case PointerPhase::Move:
            position_ = e.screen;
            if (consumedBy_ != 0) {
                auto it = interceptors_.find(consumedBy_);
                if (it != interceptors_.end()) {
                    // Called through a copy, since the interceptor may remove itself and destroy
                    // the stored function while it runs.
                    auto fn = it->second.fn;
                    World::Guard([&] { fn(PointerPhase::Move, e.screen); });
                }
            }
            break;
        case PointerPhase::Up:
            Up(e.screen);
            break;
    }
}

void InputSystem::Down(Vector2 screen) {
    // A down while held means the up was lost (a touch cancelled); end that gesture first.
    if (held_) Up(position_);
    position_ = screen;
    held_ = true;
    wentDown_ = true;
    downThisFrame_ = true;

    // A copy, so interceptors can be added or removed during the loop. The map is in id order and
    // the sort is stable, so equal priorities keep the order they were added: ids 1, 2, 3 with
    // priorities 5, 10, 5 run as 2, 1, 3.
    std::vector<std::pair<int, Entry>> order(interceptors_.begin(), interceptors_.end());
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a.second.priority > b.second.priority;
    });
    for (auto& [id, entry] : order) {
        if (!interceptors_.count(id)) continue;  // removed by an earlier one
        bool taken = false;
        auto& fn = entry.fn;  // clang 14 cannot capture a structured binding
        // If the interceptor throws, taken stays false and the down passes to the next one.
        World::Guard([&] { taken = fn && fn(PointerPhase::Down, screen); });
        if (taken) {
            consumedBy_ = id;
            return;
        }
    }
    pressed_ = HitTest(screen);
    Send(pressed_, Hook::Down);
}

void InputSystem::Up(Vector2 screen) {
    position_ = screen;
    // An up without a down only updates the position.
    if (!held_) return;
    held_ = false;
    wentUp_ = true;
    if (consumedBy_ != 0) {
        int owner = consumedBy_;
        consumedBy_ = 0;
        auto it = interceptors_.find(owner);
        if (it != interceptors_.end()) {
            auto fn = it->second.fn;
            World::Guard([&] { fn(PointerPhase::Up, screen); });
        }
        return;
    }
    // The up goes to the object that was pressed, wherever the pointer is released. State is reset
    // before the hooks run, so they see the gesture as over.
    Ref<GameObject> target = pressed_;
    pressed_.Reset();
    Send(target, Hook::Up);
}

Ref<GameObject> InputSystem::HitTest(Vector2 screen) const {
    Ref<Camera> camera = Camera::main();
    if (!camera) {
        Debug::Log("Pointer down not delivered: no enabled camera is tagged \"MainCamera\"");
        return {};
    }
    // A point outside the camera's rectangle hits nothing, and Send ignores the empty reference.
    if (!camera->pixelRect().Contains(screen)) return {};
    Vector3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    Ref<Collider2D> hit = Physics2D::OverlapPoint(Vector2(world));
    return hit ? hit->gameObjectRef() : Ref<GameObject>();
}

}  // namespace engine

/*
 * Links a component to the object that owns it and decides when its hooks and routines may run.
 * Name, tag and transform are read through gameObject(), which throws when there is no owner. The
 * flags awoken_ and enabledCalled_ are shared with GameObject's activation code, so OnEnable and
 * OnDisable alternate whichever side triggers them.
 */
#include "engine/core/Component.h"

#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

GameObject& Component::gameObject() const {
    if (!owner_) throw NullReference("The component is not attached to an object");
    return *owner_;
}
Transform& Component::transform() const {
    return gameObject().transform();
}
// Unlike gameObject(), gives an empty handle rather than throwing when there is no owner.
Ref<GameObject> Component::gameObjectRef() const {
    return owner_ ? owner_->self() : Ref<GameObject>();
}
const std::string& Component::name() const {
    return gameObject().name();
}
const std::string& Component::tag() const {
    return gameObject().tag();
}
bool Component::CompareTag(const std::string& t) const {
    return gameObject().CompareTag(t);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && !destroyed_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    GameObject::Changed();
    // Before Awake or on an inactive object only the flag is kept;
    // GameObject::SetActiveInHierarchy or Attach reads it later and calls OnEnable then.
    if (!owner_ || !awoken_ || !owner_->activeInHierarchy()) return;
    if (enabled && !enabledCalled_) {
        // Set before the hook, so an OnEnable that disables its own component still gets the
        // matching OnDisable.
        enabledCalled_ = true;
        World::Guard([&] { ComponentHooks::OnEnable(*this); });
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        World::Guard([&] { ComponentHooks::OnDisable(*this); });
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    // Only the object's active state counts here; a disabled component may still start routines.
    if (!owner_ || !owner_->activeInHierarchy()) {
        Debug::LogError("Coroutine couldn't be started because the game object '" +
                        (owner_ ? owner_->name() : std::string()) + "' is inactive!");
        return {};
    }
    return World::Current().Launch(std::move(routine), self(), true, owner_);
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    auto state = handle.state().lock();
    // A handle to another component's routine is ignored.
    if (!state || state->owner.get() != this) return;
    state->finished = true;
    // A routine that stops itself is still executing, so its chain cannot be destroyed under it;
    // it is only marked finished.
    if (!state->running && state->root) {
        DestroyRoutineChain(state->root);
        state->root = {};
    }
}

void Component::StopAllCoroutines() {
    World::Current().StopRoutinesOf(this);
}

namespace {
template <class F>
void ForEachTarget(GameObject& object, F&& f) {
    std::vector<Ref<Component>> targets;
    for (auto& c : object.components())
        targets.push_back(c->self());
    for (auto& c : targets) {
        // Checked again just before each call: if the first component's hook disables the second,
        // the second is skipped.
        if (!c || c->IsDestroyed() || !c->enabled()) continue;
        World::Guard([&] { f(*c); });
    }
}
}  // namespace

void ComponentHooks::SendToAll(GameObject& object, void (*hook)(Component&, const Ref<Collider2D>&),
                               const Ref<Collider2D>& arg) {
    ForEachTarget(object, [&](Component& c) { hook(c, arg); });
}

void ComponentHooks::SendToAll(GameObject& object, void (*hook)(Component&)) {
    ForEachTarget(object, [&](Component& c) { hook(c); });
}

}  // namespace engine

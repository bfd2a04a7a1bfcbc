/*
 * Creates scene objects, attaches their components, carries activation down the tree, and finds
 * and destroys objects in the current World, which owns them. Whether an object is active in the
 * hierarchy is cached against a global change counter, so code that alters a flag or the component
 * list calls Changed() before that answer is read again. Hooks may destroy, disable or re-parent
 * what is being walked, so handles are checked again after each guarded call.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(std::string name)
    : name_(std::move(name)), life_(std::make_shared<int>(0)) {}

GameObject::~GameObject() = default;

Ref<GameObject> GameObject::Create(const std::string& name, Transform* parent) {
    World& world = World::Current();
    // The constructor is private, so std::make_unique cannot reach it; the world takes ownership
    // at once.
    GameObject& object = world.Adopt(std::unique_ptr<GameObject>(new GameObject(name)));
    // The transform must come first: transform_ is taken from the front of components_ on the next
    // line, and is still null while this call runs.
    object.AddComponent<Transform>();
    object.transform_ = static_cast<Transform*>(object.components_.front().get());
    if (parent) object.transform_->SetParent(parent, false);
    return object.self();
}

// The frame loop asks every component's object this several times a frame; the answer is kept
// until Changes() moves (rare next to the asking), and a parent's kept answer serves all its
// children.
unsigned long GameObject::hierarchyChanges_ = 1;

bool GameObject::FindActiveInHierarchy() const {
    // Returned without being cached, because the parent is not known yet.
    if (!transform_) return activeSelf_;  // its transform being attached
    const Transform* parent = transform_->parentPtr();
    // Asking the parent goes through its own cache, so a deep chain is climbed only as far as the
    // first ancestor with a current answer.
    bool active = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy());
    knownActive_ = active;
    knownAt_ = hierarchyChanges_;
    return active;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Under an inactive parent the object stays inactive in the hierarchy either way, so only its
    // own flag changes and no hook runs.
    bool parentActive =
        !transform_->parentPtr() || transform_->parentPtr()->gameObject().activeInHierarchy();
    activeSelf_ = active;
    // Must come before SetActiveInHierarchy, which reads activeInHierarchy() and would otherwise
    // get the old cached answer.
    Changed();
    if (parentActive) SetActiveInHierarchy(active);
}

// Tells the components of this object and of its self-active descendants that they became active or
// inactive. Awake runs on first activation; deactivation stops routines.
void GameObject::SetActiveInHierarchy(bool nowActive) {
    // Becomes empty if a hook destroys this object, which is how the walk notices that its own
    // members are gone.
    Ref<GameObject> me = self();
    // Components can be added by the hooks; walk by index.
    for (size_t i = 0; i < components_.size(); ++i) {
        Ref<Component> c = components_[i]->self();
        if (nowActive) {
            if (!c->awoken_) {
                // Set before the call, so a nested activation from inside Awake does not run Awake
                // twice.
                c->awoken_ = true;
                World::Guard([&] { ComponentHooks::Awake(*c); });
            }
            // Awake may have destroyed or disabled the component, deactivated the object, or
            // already led to OnEnable through a nested activation; each case is ruled out here.
            if (c && me && c->enabled_ && !c->enabledCalled_ && activeInHierarchy()) {
                c->enabledCalled_ = true;
                World::Guard([&] { ComponentHooks::OnEnable(*c); });
            }
        } else {
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                World::Guard([&] { ComponentHooks::OnDisable(*c); });
            }
            // Done for disabled components too, since disabling alone leaves their routines
            // running.
            if (c) World::Current().StopRoutinesOf(c.get());
        }
        // components_ belongs to this object, so it must not be touched once the object is
        // destroyed.
        if (!me) return;
        if (i >= components_.size()) break;
    }
    // Children are copied: hooks may re-parent.
    std::vector<Ref<Transform>> kids;
    for (Transform* t : transform_->children())
        kids.push_back(t->self<Transform>());
    // A child switched off by its own flag is skipped with its whole subtree. The last test drops
    // children whose state a hook has since changed, so they are not told something outdated.
    for (auto& k : kids)
        if (k && k->gameObject().activeSelf_ && k->gameObject().activeInHierarchy() == nowActive)
            k->gameObject().SetActiveInHierarchy(nowActive);
}

Ref<Component> GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // Owner and life token are set before the component is registered or any hook runs, as self()
    // and gameObject() depend on them.
    c->owner_ = this;
    c->life_ = std::make_shared<int>(0);
    components_.push_back(std::move(component));
    Changed();
    World& world = World::Current();
    world.Register(c);
    Ref<Component> ref = c->self();
    // On an inactive object Awake waits until SetActiveInHierarchy first activates it.
    if (!activeInHierarchy()) return ref;
    c->awoken_ = true;
    World::Guard([&] { ComponentHooks::Awake(*c); });
    // An empty ref means Awake destroyed the component, so it is tested before c is used again.
    if (ref && c->enabled_ && activeInHierarchy() && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        World::Guard([&] { ComponentHooks::OnEnable(*c); });
    }
    return ref;
}

Ref<GameObject> GameObject::Find(const std::string& path) {
    World& world = World::Current();
    size_t slash = path.find('/');
    bool rooted = !path.empty() && path[0] == '/';
    // "/A/B/C" and "A/B/C" both split into first "A" and rest "B/C"; "/A" leaves rest empty.
    std::string first = rooted ? path.substr(1, path.find('/', 1) - 1) : path.substr(0, slash);
    std::string rest;
    size_t restStart = rooted ? path.find('/', 1) : slash;
    if (restStart != std::string::npos) rest = path.substr(restStart + 1);
    for (auto& o : world.objects_) {
        if (o->destroyed_ || o->name_ != first) continue;
        // A path with a leading slash or further parts must start at a root object; a bare name
        // matches at any depth.
        if ((rooted || !rest.empty()) && o->transform_->parentPtr()) continue;
        if (rest.empty()) {
            if (o->activeInHierarchy()) return o->self();
            continue;
        }
        // If this root lacks the descendant, or it is inactive, the search goes on to the next
        // root of the same name.
        Ref<Transform> t = o->transform_->Find(rest);
        if (t && t->gameObject().activeInHierarchy()) return t->gameObject().self();
    }
    return {};
}

Ref<GameObject> GameObject::FindWithTag(const std::string& tag) {
    for (auto& o : World::Current().objects_)
        if (!o->destroyed_ && o->tag_ == tag && o->activeInHierarchy()) return o->self();
    return {};
}

std::vector<Ref<GameObject>> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<Ref<GameObject>> out;
    for (auto& o : World::Current().objects_)
        if (!o->destroyed_ && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o->self());
    return out;
}

void Destroy(const Ref<GameObject>& object) {
    GameObject* o = object.get();
    if (!o || o->destroyed_) return;
    // Marked at once but removed later: a second Destroy does nothing and the Find functions skip
    // the object from now on, though its active state is unchanged.
    o->destroyed_ = true;
    GameObject::Changed();
    World::Current().pendingObjectDestroys_.push_back(object);
}

void Destroy(const Ref<Component>& component) {
    Component* c = component.get();
    if (!c || c->destroyed_) return;
    // The object keeps a plain pointer to its transform and uses it throughout, so the transform
    // can only go with the object.
    if (dynamic_cast<Transform*>(c)) {
        Debug::LogError("Destroying the transform component is not allowed; destroy the object");
        return;
    }
    // From here isActiveAndEnabled() is false and SendToAll passes the component over, even before
    // it is removed.
    c->destroyed_ = true;
    GameObject::Changed();
    World::Current().pendingComponentDestroys_.push_back(component);
}

void DestroyImmediate(const Ref<GameObject>& object) {
    // destroyed_ is not tested, so an object already queued by Destroy can still be removed now.
    if (GameObject* o = object.get()) World::Current().DestroyObjectNow(*o);
}

void DestroyImmediate(const Ref<Component>& component) {
    Component* c = component.get();
    if (!c) return;
    if (dynamic_cast<Transform*>(c)) {
        Debug::LogError("Destroying the transform component is not allowed; destroy the object");
        return;
    }
    World::Current().DestroyComponentNow(*c);
}

void DontDestroyOnLoad(const Ref<GameObject>& object) {
    if (!object) return;
    // The flag goes on the topmost ancestor, not on the object: for C under B under A, it is A
    // that is marked.
    object->transform().root().gameObject().persistent_ = true;
}

}  // namespace engine

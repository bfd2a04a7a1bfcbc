/*
 * Drives the frame and owns the objects in it. Step advances the clocks, then calls subsystems,
 * component hooks and routines in a fixed order, and leaves deferred destruction, scene changes
 * and cleanup to the end. The lists it walks can change under it, as hooks create and destroy
 * things: walks go by index, removed components leave nulls, and Ref handles are checked again
 * after hooks. Dead objects lose their life token at once but keep their memory in a graveyard
 * until the frame ends. Routines share the same loop and resume in the phase their wait belongs
 * to.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
World* g_current = nullptr;
}

World::World() : previous_(g_current) {
    // Worlds nest: the newest is current and the destructor restores the one before, so they must
    // be destroyed in reverse order of creation.
    g_current = this;
}

World::~World() {
    // Objects go first, while this world is still current and its subsystems still exist, because
    // destroy hooks may use both.
    Clear();
    for (Subsystem* s : subsystems_)
        s->Clear();
    subsystems_.clear();
    subsystemsByType_.clear();
    g_current = previous_;
}

World& World::Current() {
    if (!g_current) throw NullReference("No world exists");
    return *g_current;
}

bool World::Exists() {
    return g_current != nullptr;
}

void World::ReportFailure(const std::exception* e) {
    Debug::LogError(e ? DescribeException(*e) : std::string("Exception: unknown error"));
}

void World::AddSubsystem(std::type_index key, std::unique_ptr<Subsystem> subsystem) {
    Subsystem* raw = subsystem.get();
    // The map owns the subsystem and the list holds a bare pointer for the frame loop; the stable
    // sort keeps install order among equal order() values.
    subsystemsByType_[key] = std::move(subsystem);
    subsystems_.push_back(raw);
    std::stable_sort(subsystems_.begin(), subsystems_.end(),
                     [](Subsystem* a, Subsystem* b) { return a->order() < b->order(); });
}

GameObject& World::Adopt(std::unique_ptr<GameObject> object) {
    objects_.push_back(std::move(object));
    return *objects_.back();
}

std::vector<Ref<GameObject>> World::Objects() const {
    std::vector<Ref<GameObject>> out;
    out.reserve(objects_.size());
    for (auto& o : objects_)
        out.push_back(o->self());
    return out;
}

void World::Unregister(Component* c) {
    // The slot is nulled, not erased: erasing would shift the next component into it, and a walk
    // in progress would skip that one.
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it != components_.end()) {
        *it = nullptr;
        compactComponents_ = true;
    }
    // A component whose Start is running is already marked started; RunStarts drops its entry by
    // that flag before the memory is freed.
    if (!c->started_)
        std::replace(unstarted_.begin(), unstarted_.end(), c, static_cast<Component*>(nullptr));
    GameObject::Changed();
}

template <class F>
void World::ForEachLiveComponent(F&& f) {
    // Components made during the walk are appended and reached in the same walk, as the frame
    // expects; removed ones leave a null until the end of the frame.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c || !c->enabled_ || c->destroyed_ || !c->owner_->activeInHierarchy()) continue;
        f(*c);
    }
}

void World::RunStarts() {
    // Only the components not yet started, in creation order: those a Start makes are appended
    // and reached in the same walk.
    for (size_t i = 0; i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i];
        if (!c || c->started_ || !c->enabled_ || !c->awoken_ || c->destroyed_ ||
            !c->owner_->activeInHierarchy())
            continue;
        c->started_ = true;
        Guard([c] { ComponentHooks::Start(*c); });
    }
    unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(),
                                    [](Component* c) { return !c || c->started_; }),
                     unstarted_.end());
}

void World::Step(double elapsed) {
    if (elapsed < 0) elapsed = 0;
    // Cleared first, so a request made during this frame still counts for the next.
    promptFrame_ = false;
    ++frameCount_;
    realtime_ += elapsed;
    // Game time uses the capped and scaled elapsed time, real time the raw one: 0.5 s at scale 2
    // adds 0.5 to realtime_, 0.333 to unscaledTime_ and 0.667 to time_.
    double dt = std::min(elapsed, Time::maximumDeltaTime()) * timeScale_;
    unscaledTime_ += std::min(elapsed, Time::maximumDeltaTime());
    time_ += dt;
    deltaTime_ = dt;

    for (Subsystem* s : subsystems_)
        Guard([s] { s->BeginFrame(); });
    RunStarts();

    constexpr double kFixed = Time::fixedDeltaTime();
    // Fixed time catches up in whole steps and the rest carries over: 0.05 s from level clocks
    // runs two steps and leaves 0.01. The 1e-9 keeps rounding from putting a due step off to the
    // next frame.
    while (fixedTime_ + kFixed <= time_ + 1e-9) {
        fixedTime_ += kFixed;
        ++fixedStepCount_;
        inFixedStep_ = true;
        for (Subsystem* s : subsystems_)
            Guard([s] { s->FixedStep(); });
        ForEachLiveComponent([](Component& c) { Guard([&c] { ComponentHooks::FixedUpdate(c); }); });
        StepRoutines(Phase::Fixed);
        inFixedStep_ = false;
    }

    for (Subsystem* s : subsystems_)
        Guard([s] { s->Pointer(); });
    // Run again for components made by the fixed steps or pointer events, so they start ahead of
    // the Update walk.
    RunStarts();
    ForEachLiveComponent([](Component& c) { Guard([&c] { ComponentHooks::Update(c); }); });
    StepRoutines(Phase::Frame);
    ForEachLiveComponent([](Component& c) { Guard([&c] { ComponentHooks::LateUpdate(c); }); });
    for (Subsystem* s : subsystems_)
        Guard([s] { s->Draw(); });
    StepRoutines(Phase::EndOfFrame);
    FlushDestroys();
    LoadPendingScene();
    for (Subsystem* s : subsystems_)
        Guard([s] { s->EndFrame(); });

    FreeGraveyard();
    if (compactComponents_) {
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr),
                          components_.end());
        compactComponents_ = false;
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::shared_ptr<RoutineState>& r) {
                                       return r->finished && !r->running;
                                   }),
                    routines_.end());
}

// ---- Destruction -------------------------------------------------------------------------------

void World::DestroyComponentNow(Component& c) {
    if (!c.owner_) return;
    Ref<Component> ref = c.self();
    c.destroyed_ = true;
    GameObject::Changed();
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        Guard([&c] { ComponentHooks::OnDisable(c); });
    }
    StopRoutinesOf(&c);
    if (c.awoken_ && ref) Guard([&c] { ComponentHooks::OnDestroy(c); });
    if (!ref) return;  // a hook destroyed its object already
    GameObject* owner = c.owner_;
    Unregister(&c);
    auto& list = owner->components_;
    auto it = std::find_if(list.begin(), list.end(), [&c](auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        std::unique_ptr<Component> dying = std::move(*it);
        list.erase(it);
        // From here handles read as empty, while the memory stays until FreeGraveyard, because one
        // of the component's own functions may still be running.
        dying->owner_ = nullptr;
        dying->life_.reset();
        componentGraveyard_.push_back(std::move(dying));
    }
}

void World::DestroyObjectNow(GameObject& object) {
    // Any hook below may destroy this same object; ref turns empty then, and the checks after the
    // hooks stop further work on it.
    Ref<GameObject> ref = object.self();
    if (object.transform_ == nullptr) return;
    object.destroyed_ = true;
    GameObject::Changed();
    // Children first, so a parent's OnDestroy still sees itself whole but its children gone.
    std::vector<Ref<Transform>> kids;
    // Copied as handles, since a destroyed child takes itself out of children() and a hook may
    // destroy siblings.
    for (Transform* t : object.transform_->children())
        kids.push_back(t->self<Transform>());
    for (auto& k : kids)
        if (k) DestroyObjectNow(k->gameObject());
    if (!ref) return;
    // Hooks of the object's own components (the transform last).
    for (size_t i = object.components_.size(); i-- > 0;) {
        if (!ref) return;
        if (i >= object.components_.size()) continue;
        Component* c = object.components_[i].get();
        c->destroyed_ = true;
        GameObject::Changed();
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            Guard([c] { ComponentHooks::OnDisable(*c); });
        }
        if (!ref) return;
        StopRoutinesOf(c);
        if (c->awoken_) Guard([c] { ComponentHooks::OnDestroy(*c); });
    }
    if (!ref) return;
    object.transform_->DetachFromParent();
    // Any child a hook added meanwhile goes too.
    while (!object.transform_->children().empty()) {
        Transform* t = object.transform_->children().back();
        DestroyObjectNow(t->gameObject());
        if (!ref) return;
    }
    for (auto& c : object.components_) {
        // Stopped once more, for routines started by the destroy hooks after the first stop.
        StopRoutinesOf(c.get());
        Unregister(c.get());
    }
    auto it = std::find_if(objects_.begin(), objects_.end(),
                           [&object](auto& p) { return p.get() == &object; });
    if (it == objects_.end()) return;
    std::unique_ptr<GameObject> dying = std::move(*it);
    objects_.erase(it);
    for (auto& c : dying->components_) {
        c->owner_ = nullptr;
        c->life_.reset();
    }
    dying->transform_ = nullptr;
    dying->life_.reset();
    // Every handle reads as empty from here on, but the memory stays until the frame ends: a
    // routine or hook that destroyed its own object is still running on it.
    graveyard_.push_back(std::move(dying));
}

void World::FreeGraveyard() {
    // Destructors may destroy more (a component owning a routine handle, say); loop until empty.
    while (!graveyard_.empty() || !componentGraveyard_.empty()) {
        // Moved to locals, so destructors that bury more append to an empty list and not to the
        // one being freed. The locals die at the end of each pass, components before objects.
        auto objects = std::move(graveyard_);
        graveyard_.clear();
        auto components = std::move(componentGraveyard_);
        componentGraveyard_.clear();
    }
}

void World::FlushDestroys() {
    // Destroys asked for during these destroys run in the same flush.
    while (!pendingComponentDestroys_.empty() || !pendingObjectDestroys_.empty()) {
        // Taken out first, because hooks can add new requests to the member while this batch runs.
        auto comps = std::move(pendingComponentDestroys_);
        pendingComponentDestroys_.clear();
        for (auto& c : comps)
            if (c) DestroyComponentNow(*c);
        auto objs = std::move(pendingObjectDestroys_);
        pendingObjectDestroys_.clear();
        for (auto& o : objs)
            if (o) DestroyObjectNow(*o);
    }
}

void World::Clear() {
    pendingScene_.clear();
    // Roots, newest first, until nothing is left (hooks may make new objects; they go too).
    for (int guard = 0; !objects_.empty() && guard < 1000; ++guard) {
        // Gathered anew each pass to catch objects made by hooks; the limit of 1000 passes stops
        // hooks that never cease making them.
        std::vector<Ref<GameObject>> roots;
        for (auto& o : objects_)
            if (!o->transform_ || !o->transform_->parentPtr()) roots.push_back(o->self());
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            if (*it) DestroyObjectNow(**it);
    }
    for (auto& r : routines_) {
        if (r->root && !r->running) {
            DestroyRoutineChain(r->root);
            r->root = {};
        }
        r->finished = true;
    }
    routines_.clear();
    pendingObjectDestroys_.clear();
    pendingComponentDestroys_.clear();
    components_.clear();
    unstarted_.clear();
    found_.clear();
    FreeGraveyard();
}

// ---- Routines ----------------------------------------------------------------------------------

RoutineHandle World::StartRoutine(Routine routine) {
    return Launch(std::move(routine), {}, false, nullptr);
}

RoutineHandle World::Launch(Routine routine, Ref<Component> owner, bool hasOwner, GameObject*) {
    if (!routine.valid()) return {};
    auto state = std::make_shared<RoutineState>();
    state->root = routine.Release();
    state->owner = std::move(owner);
    state->hasOwner = hasOwner;
    // Listed before the first run, so a stop during that run finds it and sets finished.
    routines_.push_back(state);
    // The first run happens now, up to the first wait.
    state->running = true;
    state->root.resume();
    state->running = false;
    if (state->root.done() || state->finished) FinishRoutine(*state);
    return RoutineHandle(state);
}

void World::FinishRoutine(RoutineState& state) {
    state.finished = true;
    if (!state.root) return;
    // A routine stopped at a wait is not done and has no error to log; an escaped exception always
    // brings the coroutine to its end.
    if (state.root.done()) {
        if (std::exception_ptr e = state.root.promise().error) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                Debug::LogError(DescribeException(ex));
            } catch (...) {
                Debug::LogError("Exception: unknown error in a routine");
            }
        }
    }
    DestroyRoutineChain(state.root);
    state.root = {};
}

void World::StopRoutinesOf(const Component* owner) {
    for (auto& r : routines_) {
        if (!r->hasOwner || r->finished) continue;
        Component* o = r->owner.get();
        // A routine whose owner is already gone is stopped too.
        if (o && o != owner) continue;
        r->finished = true;
        // A running routine may be the caller itself, and an executing coroutine must not be
        // destroyed: only the flag is set, and Launch or StepRoutines destroys the frame after it
        // suspends.
        if (!r->running && r->root) {
            DestroyRoutineChain(r->root);
            r->root = {};
        }
    }
}

bool World::Ready(const WaitState& w, Phase phase) const {
    switch (w.kind) {
        case WaitKind::NextFrame:
            // The frame test stops a wait begun in Update from ending in the same frame's routine
            // phase: begun in frame 5, it ends in frame 6.
            return phase == Phase::Frame && frameCount_ > w.frame;
        case WaitKind::Seconds:
            return phase == Phase::Frame && time_ + 1e-9 >= w.until;
        case WaitKind::Realtime:
            return phase == Phase::Frame && realtime_ + 1e-9 >= w.until;
        case WaitKind::EndOfFrame:
            return phase == Phase::EndOfFrame;
        case WaitKind::FixedUpdate:
            return phase == Phase::Fixed && fixedStepCount_ > w.fixedStep;
        case WaitKind::Until:
            // The frame test comes before the predicate, so the predicate is not called in the
            // frame the wait began.
            return phase == Phase::Frame && frameCount_ > w.frame &&
                   (!w.predicate || w.predicate());
        case WaitKind::Child:
            return false;
    }
    return false;
}

double World::SecondsToNextWait() const {
    if (promptFrame_) return 0;
    double soonest = std::numeric_limits<double>::infinity();
    for (const auto& r : routines_) {
        if (r->finished || !r->root) continue;
        Routine::Handle h = r->root;
        // The innermost routine holds the real wait; the outer ones only wait for it.
        while (h.promise().wait.kind == WaitKind::Child && h.promise().child)
            h = h.promise().child;
        const WaitState& w = h.promise().wait;
        double left = soonest;
        // Game seconds become real ones: 1 s left at scale 0.5 is 2 s. At scale 0 the wait cannot
        // come due and is left out.
        if (w.kind == WaitKind::Seconds && timeScale_ > 0)
            left = (w.until - time_) / timeScale_;
        else if (w.kind == WaitKind::Realtime)
            left = w.until - realtime_;
        soonest = std::min(soonest, std::max(left, 0.0));
    }
    return soonest;
}

bool World::Advance(Routine::Handle h, Phase phase) {
    auto& p = h.promise();
    if (p.wait.kind == WaitKind::Child && p.child) {
        // Works from the innermost routine outwards; when a child ends, its parent runs on in the
        // same phase.
        if (!Advance(p.child, phase)) return false;
        // Cleared before the resume, since h may link a new child while it runs and a later clear
        // would lose it.
        p.child = {};  // the awaiter in h destroys the ended child and rethrows its error
        h.resume();
        return h.done();
    }
    if (!Ready(p.wait, phase)) return false;
    h.resume();
    return h.done();
}

void World::StepRoutines(Phase phase) {
    // Routines started during this step wait for their own first wait to come due.
    size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        // A copy of the pointer, because starting a routine can reallocate routines_.
        std::shared_ptr<RoutineState> r = routines_[i];
        if (r->finished || !r->root) continue;
        if (r->hasOwner) {
            Component* o = r->owner.get();
            // The routine ends for good, rather than pausing, when the owner's object is inactive;
            // the component's own enabled_ is not looked at.
            if (!o || o->destroyed_ || !o->owner_ || !o->owner_->activeInHierarchy()) {
                r->finished = true;
                DestroyRoutineChain(r->root);
                r->root = {};
                continue;
            }
        }
        bool ended = false;
        r->running = true;
        try {
            ended = Advance(r->root, phase);
        } catch (const std::exception& e) {
            // A predicate of WaitUntil threw: that ends the routine.
            Debug::LogError(DescribeException(e));
            ended = true;
        }
        r->running = false;
        if (ended || r->finished) FinishRoutine(*r);
    }
}

// ---- Scenes ------------------------------------------------------------------------------------

void World::LoadPendingScene() {
    if (pendingScene_.empty()) return;
    // Taken out first, so a LoadScene from a hook, builder or listener is kept for the next frame.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    std::vector<Ref<GameObject>> doomed;
    // Only roots are listed: children go with them, and persistent_ counts on the root alone.
    for (auto& o : objects_)
        if (!o->transform_->parentPtr() && !o->persistent_) doomed.push_back(o->self());
    for (auto& o : doomed)
        if (o) DestroyObjectNow(*o);
    FlushDestroys();
    activeScene_ = name;
    Guard([&] { detail::RunSceneBuilder(name); });
    // A copy, so listeners can add or remove others; one removed meanwhile is still told this
    // time.
    auto listeners = sceneListeners_;
    for (auto& entry : listeners)
        Guard([&] { entry.second(name); });
}

}  // namespace engine

#pragma once
// The world: owner of every object and component, the frame loop, the clock, routines, scenes and
// the installed subsystems. One world is current at a time (the app's, or a test's).
//
// One frame, Step(elapsed): fixed steps of 0.02 s as the elapsed time calls for (each: subsystems'
// FixedStep = physics and triggers, FixedUpdate, routines waiting for the fixed step) -> pointer
// events -> Start of new components -> Update -> routines (next-frame and timed waits) ->
// LateUpdate
// -> draw -> end-of-frame routines -> destroys -> scene load.

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Subsystem.h"

namespace engine {

struct RoutineState {
    Routine::Handle root;
    Ref<Component> owner;
    bool hasOwner = false;
    bool running = false;  // being resumed right now
    bool finished = false;
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Throws NullReference when no world exists.
    static World& Current();
    static bool Exists();

    // Advances the clock by elapsedSeconds of real time and runs one frame.
    void Step(double elapsedSeconds);
    long frameCount() const { return frameCount_; }
    long fixedSteps() const { return fixedStepCount_; }
    // Real seconds from the last Step until the earliest timed wait of a routine comes due (0 when
    // one is already due, or a prompt frame was asked for; infinity when nothing is timed). A
    // frame loop that sleeps between frames wakes for it instead of overshooting by up to a frame.
    double SecondsToNextWait() const;
    // Asks for the next frame without the usual pause: something a routine may wait for (a
    // request) finished after this frame's routines ran.
    void RequestPromptFrame() { promptFrame_ = true; }

    // Installs (once) and returns the subsystem of type T.
    template <class T>
    T& GetSubsystem() {
        auto key = std::type_index(typeid(T));
        auto it = subsystemsByType_.find(key);
        if (it != subsystemsByType_.end()) return static_cast<T&>(*it->second);
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        AddSubsystem(key, std::move(owned));
        return ref;
    }
    template <class T>
    T* FindSubsystem() {
        auto it = subsystemsByType_.find(std::type_index(typeid(T)));
        return it == subsystemsByType_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // The first in creation order. Asked every frame by some, so the answer is kept until
    // GameObject::Changes() moves.
    template <class T>
    Ref<T> FindObjectOfType(bool includeInactive = false) const {
        Found& found = found_[{std::type_index(typeid(T)), includeInactive}];
        if (found.at == GameObject::Changes()) return found.component.template As<T>();
        found.component = {};
        for (Component* c : components_)
            if (c && (includeInactive || c->isActiveAndEnabled()))
                if (dynamic_cast<T*>(c)) {
                    found.component = c->self();
                    break;
                }
        found.at = GameObject::Changes();
        return found.component.template As<T>();
    }
    template <class T>
    std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<Ref<T>> out;
        for (Component* c : components_)
            if (c && (includeInactive || c->isActiveAndEnabled()))
                if (dynamic_cast<T*>(c)) out.push_back(c->self<T>());
        return out;
    }
    // Every live object, in creation order.
    std::vector<Ref<GameObject>> Objects() const;
    size_t ObjectCount() const { return objects_.size(); }

    // A routine with no owner component (lives until it ends or the world goes).
    RoutineHandle StartRoutine(Routine routine);

    // Runs fn, logging any exception as an error line instead of letting it escape. A template,
    // so the per-component, per-hook call of every frame wraps nothing in a std::function.
    template <class F>
    static void Guard(F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            ReportFailure(&e);
        } catch (...) {
            ReportFailure(nullptr);
        }
    }
    // The error line of a guarded call that threw (null: not a standard exception).
    static void ReportFailure(const std::exception* e);

    // Removes every object, persistent ones too.
    void Clear();

  private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneManager;
    friend struct Time;
    friend void Destroy(const Ref<GameObject>&);
    friend void Destroy(const Ref<Component>&);
    friend void DestroyImmediate(const Ref<GameObject>&);
    friend void DestroyImmediate(const Ref<Component>&);
    friend void DontDestroyOnLoad(const Ref<GameObject>&);
    friend class RoutineHandle;

    enum class Phase { Fixed, Frame, EndOfFrame };

    void AddSubsystem(std::type_index key, std::unique_ptr<Subsystem> subsystem);
    GameObject& Adopt(std::unique_ptr<GameObject> object);
    void Register(Component* c) {
        components_.push_back(c);
        unstarted_.push_back(c);
    }
    void Unregister(Component* c);
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void RunStarts();
    template <class F>
    void ForEachLiveComponent(F&& f);
    RoutineHandle Launch(Routine routine, Ref<Component> owner, bool hasOwner, GameObject* object);
    void StopRoutinesOf(const Component* owner);
    void StepRoutines(Phase phase);
    bool Ready(const WaitState& w, Phase phase) const;
    bool Advance(Routine::Handle h, Phase phase);  // true when the routine ended
    void FinishRoutine(RoutineState& state);
    void FlushDestroys();
    void FreeGraveyard();
    void LoadPendingScene();

    std::vector<std::unique_ptr<GameObject>> objects_;
    // Destroyed objects and components, dead to every handle, freed at the end of the frame.
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<Component*> components_;  // registry in creation order; null where removed
    std::vector<Component*> unstarted_;   // the same, of those whose Start has not run
    struct Found {
        unsigned long at = 0;  // GameObject::Changes() when it was looked for
        Ref<Component> component;
    };
    mutable std::map<std::pair<std::type_index, bool>, Found> found_;  // FindObjectOfType's
    bool compactComponents_ = false;
    std::vector<Ref<GameObject>> pendingObjectDestroys_;
    std::vector<Ref<Component>> pendingComponentDestroys_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::map<std::type_index, std::unique_ptr<Subsystem>> subsystemsByType_;
    std::vector<Subsystem*> subsystems_;  // by order()

    // Clock.
    double time_ = 0, deltaTime_ = 0, fixedTime_ = 0, unscaledTime_ = 0, realtime_ = 0;
    double timeScale_ = 1;
    bool promptFrame_ = false;
    long frameCount_ = 0;
    long fixedStepCount_ = 0;
    bool inFixedStep_ = false;

    // Scenes.
    std::string activeScene_;
    std::string pendingScene_;
    std::map<int, SceneManager::Listener> sceneListeners_;
    int nextListenerId_ = 1;

    World* previous_ = nullptr;
};

}  // namespace engine

#pragma once
// The base of every behaviour. The engine calls the hooks below; an exception thrown from any of
// them is caught, logged as an error line, and ends only that hook.

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/RoutineHandle.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
class World;
class Routine;

class Component {
  public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const;
    Transform& transform() const;
    Ref<GameObject> gameObjectRef() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    // A disabled component gets no Update, FixedUpdate or LateUpdate; its routines keep running.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T, class G = GameObject>
    Ref<T> GetComponent() const {
        return static_cast<const G&>(gameObject()).template GetComponent<T>();
    }

    // Runs the routine at once up to its first wait, then once per frame as its waits allow. The
    // routine dies with this component, and stops when the object is deactivated.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    template <class T = Component>
    Ref<T> self() const {
        return Ref<Component>(const_cast<Component*>(this), life_).template As<T>();
    }
    bool IsDestroyed() const { return destroyed_; }

  protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Ref<Collider2D> other) { (void)other; }
    virtual void OnTriggerExit2D(Ref<Collider2D> other) { (void)other; }
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}

  private:
    friend class GameObject;
    friend class World;
    friend struct ComponentHooks;
    friend void Destroy(const Ref<Component>&);

    GameObject* owner_ = nullptr;  // set by GameObject::AddComponent, cleared on destruction
    LifeToken life_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;      // Destroy was asked for
};

// The engine's way into the protected hooks (physics, input and the frame loop call through it).
struct ComponentHooks {
    // Calls hook on every enabled, live component of the object, each guarded; components added or
    // removed by a hook do not disturb the walk.
    static void SendToAll(GameObject& object, void (*hook)(Component&, const Ref<Collider2D>&),
                          const Ref<Collider2D>& arg);
    static void SendToAll(GameObject& object, void (*hook)(Component&));

    static void Awake(Component& c) { c.Awake(); }
    static void OnEnable(Component& c) { c.OnEnable(); }
    static void Start(Component& c) { c.Start(); }
    static void Update(Component& c) { c.Update(); }
    static void FixedUpdate(Component& c) { c.FixedUpdate(); }
    static void LateUpdate(Component& c) { c.LateUpdate(); }
    static void OnDisable(Component& c) { c.OnDisable(); }
    static void OnDestroy(Component& c) { c.OnDestroy(); }
    static void OnTriggerEnter2D(Component& c, const Ref<Collider2D>& o) { c.OnTriggerEnter2D(o); }
    static void OnTriggerExit2D(Component& c, const Ref<Collider2D>& o) { c.OnTriggerExit2D(o); }
    static void OnMouseDown(Component& c) { c.OnMouseDown(); }
    static void OnMouseDrag(Component& c) { c.OnMouseDrag(); }
    static void OnMouseUp(Component& c) { c.OnMouseUp(); }
};

}  // namespace engine

#include "engine/core/GameObject.h"

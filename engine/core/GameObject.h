#pragma once
// A scene object: name, tag, active flag, transform and components. Objects are made with
// GameObject::Create and owned by the world; keep a Ref<GameObject>, never a pointer.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Transform;

class GameObject {
  public:
    // A new active object at the scene root (or under parent, local position zero).
    static Ref<GameObject> Create(const std::string& name = "GameObject",
                                  Transform* parent = nullptr);
    static Ref<GameObject> Create(const std::string& name, const Ref<Transform>& parent) {
        return Create(name, parent.get());
    }

    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const {
        return transform_ && knownAt_ == hierarchyChanges_ ? knownActive_ : FindActiveInHierarchy();
    }
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    Ref<GameObject> self() const { return Ref<GameObject>(const_cast<GameObject*>(this), life_); }
    bool IsDestroyed() const { return destroyed_; }

    template <class T, class... Args>
    Ref<T> AddComponent(Args&&... args) {
        // The handle is taken before the component's hooks run: Awake may destroy the object.
        return Attach(std::make_unique<T>(std::forward<Args>(args)...)).template As<T>();
    }
    // The first component of type T (or derived from it), or empty.
    template <class T>
    Ref<T> GetComponent() const {
        for (auto& c : components_)
            if (T* t = dynamic_cast<T*>(c.get())) return c->template self<T>();
        return {};
    }
    template <class T>
    std::vector<Ref<T>> GetComponents() const {
        std::vector<Ref<T>> out;
        for (auto& c : components_)
            if (dynamic_cast<T*>(c.get())) out.push_back(c->template self<T>());
        return out;
    }
    // Depth first, this object included; inactive objects only when asked.
    template <class T, class TR = Transform>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return {};
        if (auto r = GetComponent<T>()) return r;
        for (TR* child : static_cast<TR*>(transform_)->children())
            if (auto r = child->gameObject().template GetComponentInChildren<T>(includeInactive))
                return r;
        return {};
    }
    template <class T, class TR = Transform>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<Ref<T>> out;
        if (!includeInactive && !activeInHierarchy()) return out;
        for (auto& r : GetComponents<T>())
            out.push_back(r);
        for (TR* child : static_cast<TR*>(transform_)->children())
            for (auto& r : child->gameObject().template GetComponentsInChildren<T>(includeInactive))
                out.push_back(r);
        return out;
    }
    template <class T, class TR = Transform>
    Ref<T> GetComponentInParent() const {
        for (TR* t = static_cast<TR*>(transform_); t; t = t->parentPtr())
            if (auto r = t->gameObject().template GetComponent<T>()) return r;
        return {};
    }

    // "A/B/C": the active root object named A, then its descendants B and C. A path without "/"
    // finds any active object of that name.
    static Ref<GameObject> Find(const std::string& path);
    static Ref<GameObject> FindWithTag(const std::string& tag);
    static std::vector<Ref<GameObject>> FindGameObjectsWithTag(const std::string& tag);

    // Counts changes to what objects hold and how they hang together: an active flag or a parent,
    // a component added, enabled, disabled or destroyed. A lookup that walks objects may keep its
    // answer while the count stays the same.
    static unsigned long Changes() { return hierarchyChanges_; }
    static void Changed() { ++hierarchyChanges_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class World;
    friend class Transform;
    friend class Component;
    friend void Destroy(const Ref<GameObject>&);
    friend void DestroyImmediate(const Ref<GameObject>&);
    friend void DontDestroyOnLoad(const Ref<GameObject>&);
    explicit GameObject(std::string name);
    Ref<Component> Attach(std::unique_ptr<Component> component);
    void SetActiveInHierarchy(bool nowActive);
    bool FindActiveInHierarchy() const;
    static unsigned long hierarchyChanges_;

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    mutable bool knownActive_ = false;
    mutable unsigned long knownAt_ = 0;  // the hierarchyChanges_ knownActive_ holds for
    bool destroyed_ = false;
    bool persistent_ = false;  // survives scene loads
    LifeToken life_;
    Transform* transform_ = nullptr;  // components_[0]
    std::vector<std::unique_ptr<Component>> components_;
};

// Destroy: at the end of the frame. DestroyImmediate: now. Both take the object's children along
// and stop its routines. Destroying what is already gone does nothing.
void Destroy(const Ref<GameObject>& object);
void Destroy(const Ref<Component>& component);
void DestroyImmediate(const Ref<GameObject>& object);
void DestroyImmediate(const Ref<Component>& component);
// The object's root survives scene loads.
void DontDestroyOnLoad(const Ref<GameObject>& object);

}  // namespace engine

#include "engine/core/Transform.h"

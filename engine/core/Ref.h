#pragma once
// Weak handles to scene objects and components. The world owns every object; everyone else keeps a
// Ref, which reads as empty once its target is destroyed. Dereferencing an empty Ref throws
// NullReference (which the engine logs), so a stale handle ends the current operation instead of
// crashing.

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/Errors.h"

namespace engine {

// Every object and component holds one of these; its handles watch it.
using LifeToken = std::shared_ptr<const int>;

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target, const LifeToken& life) : target_(target), life_(life) {}

    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : target_(other.get()), life_(other.life()) {}

    T* get() const { return life_.expired() ? nullptr : target_; }
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }
    explicit operator bool() const { return get() != nullptr; }

    // A checked downcast: empty when the target is not a U.
    template <class U>
    Ref<U> As() const {
        if (U* u = dynamic_cast<U*>(get())) return Ref<U>(u, life_);
        return {};
    }

    void Reset() { *this = Ref(); }
    const std::weak_ptr<const int>& life() const { return life_; }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return get() == other.get();
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

  private:
    // Only for the converting constructor and As().
    template <class U>
    friend class Ref;
    Ref(T* target, const std::weak_ptr<const int>& life) : target_(target), life_(life) {}

    T* checked() const {
        T* p = get();
        if (!p) throw NullReference();
        return p;
    }

    T* target_ = nullptr;
    std::weak_ptr<const int> life_;
};

}  // namespace engine

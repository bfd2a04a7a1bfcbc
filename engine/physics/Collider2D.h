#pragma once
// The base of the 2D colliders. A collider's shape follows its object's world position, scale and
// rotation. Enabled colliders on active objects take part in trigger contacts and in point queries;
// switching one off (or deactivating or destroying its object) ends its contacts with a leave
// event.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/physics/ColliderShape.h"

namespace engine {

class Rigidbody2D;

class Collider2D : public Component {
  public:
    Collider2D();

    bool isTrigger = false;
    Vector2 offset;  // in the object's local units, before scale and rotation

    // The world-space box around the shape.
    Bounds bounds() const;
    bool OverlapPoint(Vector2 world) const;
    // The body on this object or the nearest parent, or empty.
    Ref<Rigidbody2D> attachedRigidbody() const;

    ColliderShape WorldShape() const;
    // Order of creation; later colliders win ties in point queries.
    uint64_t serial() const { return serial_; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The outline in the object's local units (offset applied, before scale and rotation).
    virtual void LocalPieces(std::vector<ColliderPiece>& out) const = 0;
    // The local box of the object's sprite, when it has one (for fitting a new collider to it).
    bool SpriteLocalBox(Vector2& center, Vector2& size) const;

  private:
    uint64_t serial_;
    // Physics asks at every fixed step; kept while GameObject::Changes() stays the same.
    mutable unsigned long bodyKnownAt_ = 0;
    mutable Ref<Rigidbody2D> body_;
};

}  // namespace engine

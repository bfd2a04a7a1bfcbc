#pragma once
// The physics step: moves bodies, then finds overlapping collider pairs (Box2D's broad phase and
// exact overlap tests) and tells the components of both objects when a pair starts or stops
// touching. A pair counts when at least one collider is a trigger and at least one side has a
// non-static simulated body; colliders of one body never pair with each other.
//
// Installed by the first collider or body that wakes up (World::GetSubsystem<PhysicsSystem>()).

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"
#include "engine/math/Vector.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

class PhysicsSystem : public Subsystem {
  public:
    static constexpr Vector2 kGravity{0, -9.81f};

    PhysicsSystem();
    ~PhysicsSystem() override;

    int order() const override { return -100; }
    void FixedStep() override;
    void Clear() override;

    // Colliders join while enabled on an active object; leaving ends their contacts at once.
    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);
    void Add(Rigidbody2D& body);
    void Remove(Rigidbody2D& body);

    // Colliders under a world point, top-most first (see Physics2D::OverlapPointAll).
    std::vector<Ref<Collider2D>> CollidersAt(Vector2 world) const;
    bool AreTouching(const Collider2D& a, const Collider2D& b) const;
    size_t contactCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

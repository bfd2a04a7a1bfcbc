/*
 * Keeps a body's velocity and rotation and applies them to its transform when the physics system
 * calls Integrate. Waking installs that system, and enabling and disabling join and leave its body
 * list.
 */
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {
// A body of no mass would take an infinite push; this floor keeps forces finite.
constexpr float kMinimumMass = 0.0001f;
}  // namespace

void Rigidbody2D::Awake() {
    World::Current().GetSubsystem<PhysicsSystem>();
    rotation = syncedRotation_ = transform().rotation();
}

void Rigidbody2D::OnEnable() {
    World::Current().GetSubsystem<PhysicsSystem>().Add(*this);
}

void Rigidbody2D::OnDisable() {
    // Disabling can happen while the world is being torn down, when there is no list left to
    // leave.
    if (!World::Exists()) return;
    if (auto* physics = World::Current().FindSubsystem<PhysicsSystem>()) physics->Remove(*this);
}

bool Rigidbody2D::movesInContacts() const {
    return isActiveAndEnabled() && simulated && bodyType != RigidbodyType2D::Static;
}

void Rigidbody2D::AddForce(Vector2 force) {
    if (bodyType != RigidbodyType2D::Dynamic) return;
    // With mass 2, force 10 and a step of 0.02, velocity grows by 0.1.
    velocity += force * (Time::fixedDeltaTime() / std::max(mass, kMinimumMass));
}

void Rigidbody2D::Integrate(float dt, Vector2 gravity) {
    Transform& t = transform();
    // A difference from the last synced value means rotation was written since; otherwise the
    // transform's own rotation stands and is read back at the end.
    if (rotation != syncedRotation_) t.SetRotation(rotation);
    if (simulated && bodyType != RigidbodyType2D::Static) {
        if (bodyType == RigidbodyType2D::Dynamic) velocity += gravity * (gravityScale * dt);
        // Frozen axes are zeroed after gravity is added, so falling speed cannot build up behind a
        // constraint.
        if (HasConstraint(constraints, RigidbodyConstraints2D::FreezePositionX)) velocity.x = 0;
        if (HasConstraint(constraints, RigidbodyConstraints2D::FreezePositionY)) velocity.y = 0;
        if (HasConstraint(constraints, RigidbodyConstraints2D::FreezeRotation)) angularVelocity = 0;
        if (velocity.x != 0 || velocity.y != 0)
            t.SetPosition(t.position() + Vector3(velocity * dt));
        if (angularVelocity != 0) t.SetRotation(t.rotation() + angularVelocity * dt);
    }
    rotation = syncedRotation_ = t.rotation();
}

}  // namespace engine

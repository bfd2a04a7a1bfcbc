/*
 * Answers point and contact queries from the current world's physics system, and gives empty or
 * false when there is no world or no such system.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

std::vector<Ref<Collider2D>> Physics2D::OverlapPointAll(Vector2 world) {
    if (!World::Exists()) return {};
    auto* physics = World::Current().FindSubsystem<PhysicsSystem>();
    return physics ? physics->CollidersAt(world) : std::vector<Ref<Collider2D>>{};
}

Ref<Collider2D> Physics2D::OverlapPoint(Vector2 world) {
    auto all = OverlapPointAll(world);
    return all.empty() ? Ref<Collider2D>() : all.front();
}

bool Physics2D::IsTouching(const Ref<Collider2D>& a, const Ref<Collider2D>& b) {
    if (!a || !b || !World::Exists()) return false;
    auto* physics = World::Current().FindSubsystem<PhysicsSystem>();
    // Looks at the recorded contacts, so colliders moved onto each other since the last step do
    // not count yet.
    return physics && physics->AreTouching(*a, *b);
}

}  // namespace engine

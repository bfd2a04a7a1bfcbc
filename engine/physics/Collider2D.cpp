/*
 * Connects a collider to the physics system and turns its local outline into a world shape.
 * Enabling adds it to PhysicsSystem and disabling removes it. WorldShape asks the derived class
 * for LocalPieces, maps them through the transform and gathers their bounding box; bounds and
 * OverlapPoint build that shape afresh on every call, so they follow the current transform.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Box2DPieces.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {
std::atomic<uint64_t> g_nextSerial{1};
}

Collider2D::Collider2D() : serial_(g_nextSerial++) {}

void Collider2D::Awake() {
    World::Current().GetSubsystem<PhysicsSystem>();
}

void Collider2D::OnEnable() {
    World::Current().GetSubsystem<PhysicsSystem>().Add(*this);
}

void Collider2D::OnDisable() {
    // Disabling may happen when no world exists any more, and World::Current() must not be asked
    // for then.
    if (!World::Exists()) return;
    if (auto* physics = World::Current().FindSubsystem<PhysicsSystem>()) physics->Remove(*this);
}

Ref<Rigidbody2D> Collider2D::attachedRigidbody() const {
    // An empty result is kept too, so a collider without a body does not climb its parents again
    // until the change count moves.
    if (bodyKnownAt_ == GameObject::Changes()) return body_;
    body_ = {};
    for (Transform* t = &transform(); t && !body_; t = t->parentPtr())
        for (auto& body : t->gameObject().GetComponents<Rigidbody2D>())
            if (!body->IsDestroyed()) {
                body_ = body;
                break;
            }
    bodyKnownAt_ = GameObject::Changes();
    return body_;
}

bool Collider2D::SpriteLocalBox(Vector2& center, Vector2& size) const {
    auto renderer = GetComponent<SpriteRenderer>();
    if (!renderer || !renderer->sprite) return false;
    const Sprite& s = *renderer->sprite;
    size = s.sizeInUnits();
    // The centre is measured from the pivot: pivot (0, 0) and size (2, 1) give (1, 0.5), while
    // pivot (0.5, 0.5) gives (0, 0).
    center = {(0.5f - s.pivot.x) * size.x, (0.5f - s.pivot.y) * size.y};
    return size.x > 0 && size.y > 0;
}

ColliderShape Collider2D::WorldShape() const {
    ColliderShape shape;
    std::vector<ColliderPiece> local;
    LocalPieces(local);
    const Transform& t = transform();
    Transform::PointMap toWorld = t.WorldPointMap();
    Vector3 scale = t.lossyScale();
    // The absolute values keep a mirrored object's radius positive: scale (-2, 1) gives 2.
    float circleScale = std::max(std::fabs(scale.x), std::fabs(scale.y));
    bool first = true;
    auto grow = [&](Vector2 lo, Vector2 hi) {
        // The first extent replaces the box instead of widening it, so the shape's initial min and
        // max never count.
        if (first) {
            shape.min = lo;
            shape.max = hi;
            first = false;
            return;
        }
        shape.min = {std::min(shape.min.x, lo.x), std::min(shape.min.y, lo.y)};
        shape.max = {std::max(shape.max.x, hi.x), std::max(shape.max.y, hi.y)};
    };
    for (auto& piece : local) {
        ColliderPiece w;
        w.circle = piece.circle;
        if (piece.circle) {
            w.center = Vector2(toWorld(Vector3(piece.center)));
            w.radius = piece.radius * circleScale;
            // Written as a negation so that a NaN radius is dropped along with zero and negative
            // ones, before it can reach the box.
            if (!(w.radius > 0)) continue;
            grow(w.center - Vector2(w.radius, w.radius), w.center + Vector2(w.radius, w.radius));
        } else {
            w.points.reserve(piece.points.size());
            for (auto& p : piece.points) {
                Vector2 q(toWorld(Vector3(p)));
                w.points.push_back(q);
                grow(q, q);
            }
        }
        shape.pieces.push_back(std::move(w));
    }
    return shape;
}

Bounds Collider2D::bounds() const {
    ColliderShape s = WorldShape();
    float z = transform().position().z;
    // Without pieces min and max were never set from a piece, so the result is a box of no size at
    // the object's position.
    if (s.pieces.empty()) return {transform().position(), {0, 0, 0}};
    Vector2 c = (s.min + s.max) / 2, e = (s.max - s.min) / 2;
    return {{c.x, c.y, z}, {e.x, e.y, 0}};
}

bool Collider2D::OverlapPoint(Vector2 world) const {
    return physics_detail::Contains(WorldShape(), world);
}

}  // namespace engine

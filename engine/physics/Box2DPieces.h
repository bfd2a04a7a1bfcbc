#pragma once
// Internal to the physics folder: the exact tests on collider pieces through Box2D's collision
// code. Not for inclusion outside engine/physics.

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>

#include "engine/physics/ColliderShape.h"

namespace engine::physics_detail {

// A Box2D shape made from a piece in world coordinates (the identity transform places it).
class B2Piece {
  public:
    explicit B2Piece(const ColliderPiece& piece);
    const b2Shape& shape() const;
    bool valid() const { return valid_; }

  private:
    b2CircleShape circle_;
    b2PolygonShape polygon_;
    bool isCircle_ = false;
    bool valid_ = false;
};

bool Overlap(const ColliderShape& a, const ColliderShape& b);
bool Contains(const ColliderShape& shape, Vector2 point);

}  // namespace engine::physics_detail

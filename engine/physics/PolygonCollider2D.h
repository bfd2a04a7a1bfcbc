#pragma once
// A collider with a free outline, convex or not (a concave outline is cut into triangles). Without
// points set it takes the box of the object's sprite, or a unit square.

#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

class PolygonCollider2D : public Collider2D {
  public:
    std::vector<Vector2> points;

  protected:
    void Awake() override;
    void LocalPieces(std::vector<ColliderPiece>& out) const override;
};

}  // namespace engine

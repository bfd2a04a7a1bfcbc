#pragma once
// The world-space geometry of a collider: convex pieces (circles and convex polygons of up to eight
// corners) that the overlap tests work on. Concave outlines arrive here already cut into triangles.

#include <vector>

#include "engine/math/Vector.h"

namespace engine {

struct ColliderPiece {
    bool circle = false;
    Vector2 center;               // circles
    float radius = 0;             // circles
    std::vector<Vector2> points;  // polygons, 3 to 8 corners
};

struct ColliderShape {
    std::vector<ColliderPiece> pieces;
    // The box around every piece; meaningless when pieces is empty.
    Vector2 min, max;
};

}  // namespace engine

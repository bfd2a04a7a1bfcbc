/*
 * Describes a circle as a single piece, refitted in Awake when the sprite has a usable box.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>

namespace engine {

void CircleCollider2D::Awake() {
    Collider2D::Awake();
    Vector2 center, fit;
    if (SpriteLocalBox(center, fit)) {
        // The longer side becomes the diameter: a 2 by 1 sprite gives radius 1.
        radius = std::max(fit.x, fit.y) / 2;
        offset = center;
    }
}

void CircleCollider2D::LocalPieces(std::vector<ColliderPiece>& out) const {
    ColliderPiece p;
    p.circle = true;
    p.center = offset;
    p.radius = radius;
    out.push_back(std::move(p));
}

}  // namespace engine

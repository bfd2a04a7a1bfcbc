/*
 * Describes a box as one four-cornered piece; a usable sprite box found in Awake overwrites both
 * size and offset.
 */
#include "engine/physics/BoxCollider2D.h"

namespace engine {

void BoxCollider2D::Awake() {
    Collider2D::Awake();
    Vector2 center, fit;
    if (SpriteLocalBox(center, fit)) {
        size = fit;
        offset = center;
    }
}

void BoxCollider2D::LocalPieces(std::vector<ColliderPiece>& out) const {
    Vector2 h = size / 2;
    ColliderPiece p;
    // Size {2, 1} with offset {1, 0} spans (0, -0.5) to (2, 0.5).
    p.points = {offset + Vector2(-h.x, -h.y), offset + Vector2(h.x, -h.y),
                offset + Vector2(h.x, h.y), offset + Vector2(-h.x, h.y)};
    out.push_back(std::move(p));
}

}  // namespace engine

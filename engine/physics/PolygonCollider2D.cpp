/*
 * Turns the outline, shifted by the offset, into convex pieces, after filling in a default box on
 * waking if no points were set.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/physics/Triangulate.h"

namespace engine {

void PolygonCollider2D::Awake() {
    Collider2D::Awake();
    if (!points.empty()) return;
    Vector2 c{0, 0}, s{1, 1};
    SpriteLocalBox(c, s);
    Vector2 h = s / 2;
    points = {c + Vector2(-h.x, -h.y), c + Vector2(h.x, -h.y), c + Vector2(h.x, h.y),
              c + Vector2(-h.x, h.y)};
}

void PolygonCollider2D::LocalPieces(std::vector<ColliderPiece>& out) const {
    std::vector<Vector2> outline;
    outline.reserve(points.size());
    for (auto& p : points)
        outline.push_back(p + offset);
    // A piece holds at most eight corners, so a larger convex outline is triangulated too: nine
    // corners, none of them straight, give seven triangles.
    if (outline.size() <= 8 && IsConvex(outline)) {
        ColliderPiece piece;
        piece.points = std::move(outline);
        out.push_back(std::move(piece));
        return;
    }
    for (auto& tri : Triangulate(outline)) {
        ColliderPiece piece;
        piece.points = {tri[0], tri[1], tri[2]};
        out.push_back(std::move(piece));
    }
}

}  // namespace engine

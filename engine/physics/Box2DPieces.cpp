/*
 * Runs exact overlap and point tests on collider shapes whose pieces are already in world
 * coordinates. Overlap and Contains first reject by the shapes' bounding boxes, then turn pieces
 * into B2Piece objects and ask Box2D. A piece that Box2D could not use becomes invalid and is
 * skipped, so it never counts as a hit.
 */
#include "engine/physics/Box2DPieces.h"

#include <cmath>

namespace engine::physics_detail {

namespace {

const b2Transform& Identity() {
    static const b2Transform t = [] {
        b2Transform x;
        x.SetIdentity();
        return x;
    }();
    return t;
}

// Box2D merges corners closer than half a linear slop and needs a hull of three corners with area;
// checking first keeps its assertion path out of reach for slivers and points.
bool UsablePolygon(const std::vector<Vector2>& pts) {
    // The upper limit also keeps the constructor's fixed array v from overflowing.
    if (pts.size() < 3 || pts.size() > b2_maxPolygonVertices) return false;
    float area2 = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vector2& p = pts[i];
        const Vector2& q = pts[(i + 1) % pts.size()];
        area2 += p.x * q.y - q.x * p.y;
    }
    // The sum is twice the signed area, so fabs accepts either winding: a 1 by 1 box gives 2 or
    // -2.
    return std::fabs(area2) > 4 * b2_linearSlop * b2_linearSlop;
}

}  // namespace

B2Piece::B2Piece(const ColliderPiece& piece) {
    if (piece.circle) {
        isCircle_ = true;
        circle_.m_p.Set(piece.center.x, piece.center.y);
        circle_.m_radius = piece.radius;
        // A NaN radius fails the first comparison and an infinite one the second.
        valid_ = piece.radius > 0 && std::isfinite(piece.radius);
        return;
    }
    if (!UsablePolygon(piece.points)) return;
    b2Vec2 v[b2_maxPolygonVertices];
    for (size_t i = 0; i < piece.points.size(); ++i)
        v[i].Set(piece.points[i].x, piece.points[i].y);
    polygon_.Set(v, static_cast<int32>(piece.points.size()));
    // No skin: overlaps are exact, not padded by Box2D's contact margin.
    polygon_.m_radius = 0;
    // Set may merge close corners, so the count is checked again afterwards.
    valid_ = polygon_.m_count >= 3;
}

const b2Shape& B2Piece::shape() const {
    if (isCircle_) return circle_;
    return polygon_;
}

bool Overlap(const ColliderShape& a, const ColliderShape& b) {
    if (a.pieces.empty() || b.pieces.empty()) return false;
    // The comparisons are strict, so boxes that merely touch still go on to the exact test.
    if (a.max.x < b.min.x || b.max.x < a.min.x || a.max.y < b.min.y || b.max.y < a.min.y)
        return false;
    // The pieces of b are converted once here because each valid piece of a is tested against
    // them.
    std::vector<B2Piece> pb;
    pb.reserve(b.pieces.size());
    for (auto& p : b.pieces)
        pb.emplace_back(p);
    for (auto& p : a.pieces) {
        B2Piece x(p);
        if (!x.valid()) continue;
        for (auto& y : pb)
            if (y.valid() && b2TestOverlap(&x.shape(), 0, &y.shape(), 0, Identity(), Identity()))
                return true;
    }
    return false;
}

bool Contains(const ColliderShape& shape, Vector2 point) {
    if (shape.pieces.empty()) return false;
    if (point.x < shape.min.x || point.x > shape.max.x || point.y < shape.min.y ||
        point.y > shape.max.y)
        return false;
    b2Vec2 p(point.x, point.y);
    for (auto& piece : shape.pieces) {
        B2Piece x(piece);
        if (x.valid() && x.shape().TestPoint(Identity(), p)) return true;
    }
    return false;
}

}  // namespace engine::physics_detail

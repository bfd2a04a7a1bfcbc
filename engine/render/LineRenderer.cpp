/*
 * Stores the points of a line and works out its width, colour, world positions and box from them.
 * bounds() is built on WorldPoints(), so both follow useWorldSpace in the same way, and both are
 * computed afresh on each call.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
void CheckIndex(int index, int count) {
    if (index < 0 || index >= count)
        throw OutOfRange("Line point " + std::to_string(index) + " of " + std::to_string(count));
}
}  // namespace

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the line; cast straight to size_t it would turn into a huge size.
    points_.resize(static_cast<size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, Vector3 point) {
    CheckIndex(index, positionCount());
    points_[static_cast<size_t>(index)] = point;
}

Vector3 LineRenderer::GetPosition(int index) const {
    CheckIndex(index, positionCount());
    return points_[static_cast<size_t>(index)];
}

float LineRenderer::WidthAt(float t) const {
    return Mathf::Lerp(startWidth, endWidth, t);
}

Color LineRenderer::ColorAt(float t) const {
    return Color::Lerp(startColor, endColor, t);
}

std::vector<Vector3> LineRenderer::WorldPoints() const {
    // World points are copied out as they are; the object's transform plays no part.
    if (useWorldSpace) return points_;
    std::vector<Vector3> out;
    out.reserve(points_.size());
    const Transform& t = transform();
    for (auto& p : points_)
        out.push_back(t.TransformPoint(p));
    return out;
}

Bounds LineRenderer::bounds() const {
    auto pts = WorldPoints();
    // With no points there is nothing to enclose, so a box of zero size sits at the object, and
    // front() below is not reached.
    if (pts.empty()) return {transform().position(), {0, 0, 0}};
    // Starting from the first point rather than zero keeps the origin out of a box that doesn't
    // touch it.
    Vector3 lo = pts.front(), hi = pts.front();
    for (auto& p : pts) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    float pad = std::max(startWidth, endWidth) / 2;
    Vector3 half = (hi - lo) / 2;
    // Bounds takes a centre and half sizes. Points (0, 0) and (4, 2) with widths 0.2 and 0.6 give
    // pad 0.3, centre (2, 1) and half sizes (2.3, 1.3). Depth gets no padding.
    return {(lo + hi) / 2, {half.x + pad, half.y + pad, half.z}};
}

}  // namespace engine

/*
 * Tests outlines for convexity and cuts them into triangles by clipping ears, using the sign of a
 * cross product to tell left turns from right ones.
 */
#include "engine/physics/Triangulate.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Twice the signed area of the triangle, positive for a left turn: (0,0), (1,0), (0,1) gives 1.
float Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float SignedArea(const std::vector<Vector2>& p) {
    float s = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& a = p[i];
        const Vector2& b = p[(i + 1) % p.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return s / 2;
}

// Expects a counter-clockwise triangle. Points on an edge count as inside, so they block an ear.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    float d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
    return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

}  // namespace

// Every corner must turn the same way, in either winding. Nearly straight corners are ignored, and
// an outline made only of those is not convex.
bool IsConvex(const std::vector<Vector2>& p) {
    if (p.size() < 3) return false;
    int sign = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        float c = Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]);
        if (std::fabs(c) < 1e-9f) continue;
        int s = c > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return sign != 0;
}

std::vector<std::array<Vector2, 3>> Triangulate(const std::vector<Vector2>& outline) {
    std::vector<std::array<Vector2, 3>> out;
    std::vector<Vector2> p = outline;
    if (p.size() < 3) return out;
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());  // counter-clockwise from here on
    // Each pass removes one ear; a pass that finds none means the outline is not simple.
    while (p.size() > 3) {
        bool clipped = false;
        // Erasing a corner shifts the indices, so each removal ends the scan and the next pass
        // starts afresh. A square loses corner 0 as its first ear, and the other three form the
        // second triangle.
        for (size_t i = 0; i < p.size(); ++i) {
            size_t ia = (i + p.size() - 1) % p.size(), ib = (i + 1) % p.size();
            Vector2 a = p[ia], b = p[i], c = p[ib];
            float turn = Cross(a, b, c);
            if (std::fabs(turn) < 1e-9f) {  // a straight or repeated corner adds nothing
                p.erase(p.begin() + static_cast<long>(i));
                clipped = true;
                break;
            }
            // A triangle cut here would lie outside the outline.
            if (turn < 0) continue;  // reflex corner
            bool empty = true;
            for (size_t j = 0; j < p.size() && empty; ++j)
                if (j != ia && j != i && j != ib && InTriangle(p[j], a, b, c)) empty = false;
            if (!empty) continue;
            out.push_back({a, b, c});
            p.erase(p.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        // Without this stop, an outline with no ear left would loop forever.
        if (!clipped) break;
    }
    if (p.size() == 3 && std::fabs(Cross(p[0], p[1], p[2])) >= 1e-9f)
        out.push_back({p[0], p[1], p[2]});
    return out;
}

}  // namespace engine

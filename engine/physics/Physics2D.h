#pragma once
// Point queries against the colliders of the current world (triggers included).

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

namespace engine {

class Collider2D;

struct Physics2D {
    // The top-most collider under the point, or empty.
    static Ref<Collider2D> OverlapPoint(Vector2 world);
    // Every collider under the point, top-most first: higher sorting order of the sprite renderer
    // on the collider's object or its nearest parent, then nearer to the camera (smaller z), then
    // newer.
    static std::vector<Ref<Collider2D>> OverlapPointAll(Vector2 world);
    static bool IsTouching(const Ref<Collider2D>& a, const Ref<Collider2D>& b);
};

}  // namespace engine

#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

Bounds SpriteRenderer::bounds() const {
    Transform& t = transform();
    Vector3 pos = t.position();
    if (!sprite) return {pos, {0, 0, 0}};
    Vector3 scale = t.lossyScale();
    Vector2 size = sprite->sizeInUnits();
    float w = size.x * std::fabs(scale.x), h = size.y * std::fabs(scale.y);
    // The pivot sits at the object's position; the box centre is offset from it.
    float cx = pos.x + (0.5f - sprite->pivot.x) * size.x * scale.x;
    float cy = pos.y + (0.5f - sprite->pivot.y) * size.y * scale.y;
    return {{cx, cy, pos.z}, {w / 2, h / 2, 0}};
}

}  // namespace engine

/*
 * Works out the box a picture covers, trimming one axis to keep the sprite's shape when asked.
 */
#include "engine/ui/Image.h"

#include "engine/ui/RectTransform.h"

namespace engine {

Rect Image::drawRect() const {
    auto rt = rectTransform();
    if (!rt) return {};
    Rect r = rt->worldRect();
    if (!preserveAspect || !sprite || sprite->width <= 0 || sprite->height <= 0 || r.height <= 0)
        return r;
    float want = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
    // For a square sprite, a 200x100 box is too wide: the width becomes 100 and x moves right by
    // 50.
    if (r.width / r.height > want) {
        float w = r.height * want;
        return {r.x + (r.width - w) / 2, r.y, w, r.height};
    }
    float h = r.width / want;
    return {r.x, r.y + (r.height - h) / 2, r.width, h};
}

}  // namespace engine

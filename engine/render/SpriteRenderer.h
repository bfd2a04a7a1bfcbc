#pragma once
// Draws a sprite at its object's transform, tinted by color, in sortingOrder (higher on top).

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Component {
  public:
    SpritePtr sprite;
    Color color{1, 1, 1, 1};
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;

    // World-space box of the drawn sprite (zero size without a sprite), scale and pivot applied.
    Bounds bounds() const;
};

}  // namespace engine

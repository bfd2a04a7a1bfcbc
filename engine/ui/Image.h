#pragma once
// A picture (or, without a sprite, a plain filled box) stretched over its RectTransform's box.

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
  public:
    SpritePtr sprite;
    // Keeps the sprite's width-to-height ratio, centred in the box.
    bool preserveAspect = false;

    // The box actually covered, in screen pixels.
    Rect drawRect() const;
};

}  // namespace engine

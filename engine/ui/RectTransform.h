#pragma once
// The layout box of a UI object: anchors (0..1 of the parent's box), a pivot, an offset of the
// pivot from the anchors and a size beyond the anchors' span, in the canvas's reference pixels. The
// object's local scale shrinks or grows the box about its pivot and passes on to its children, so a
// panel scaled to 0 vanishes with everything in it.

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // The box in screen pixels from the bottom-left corner, with every scale applied.
    Rect worldRect() const;
    // The product of the local scales from the canvas down to this object.
    Vector2 scaleInCanvas() const;
    // The canvas this object belongs to (the nearest one up the hierarchy), or empty.
    Ref<Canvas> canvas() const;

    // Stretches the box over the whole parent box (anchors 0..1, no extra size, no offset).
    void Stretch();
    void Place(Vector2 anchor, Vector2 position, Vector2 size) {
        anchorMin = anchorMax = anchor;
        anchoredPosition = position;
        sizeDelta = size;
    }

  private:
    struct Placement {
        Rect rect;
        Vector2 scale{1, 1};
    };
    Placement Compute() const;
};

}  // namespace engine

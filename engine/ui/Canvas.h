#pragma once
// The root of a screen-space UI: it covers the whole screen, and its children's sizes and offsets
// are in reference pixels that grow and shrink with the screen (scaleFactor()). Canvases draw above
// the scene, in ascending sortingOrder; the controls of a higher canvas are hit first.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class Canvas : public Component {
  public:
    Vector2 referenceResolution{1920, 1080};
    // 0 follows the width, 1 the height, values between blend the two (logarithmically).
    float matchWidthOrHeight = 0.5f;
    // Instead: the largest scale at which the whole reference screen fits (by width on a 4:3
    // tablet, by height on a wide phone), so nothing laid out on it falls off any landscape shape.
    bool shrinkToFit = false;
    int sortingOrder = 0;

    // Screen pixels per reference pixel.
    float scaleFactor() const;
    // The whole screen, in pixels from the bottom-left corner.
    Rect pixelRect() const;

    // Active, enabled canvases in drawing order (lowest sortingOrder first, then creation order).
    static std::vector<Ref<Canvas>> All();

  protected:
    void Awake() override;
};

}  // namespace engine

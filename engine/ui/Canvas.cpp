/*
 * Turns the screen size into a canvas's scale and pixel box, and lists the canvases in drawing
 * order.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/UISystem.h"

namespace engine {

float Canvas::scaleFactor() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    if (shrinkToFit) return std::min(w / referenceResolution.x, h / referenceResolution.y);
    // Blending logarithms treats doubling and halving alike. With a 1920x1080 reference and a
    // match of 0.5, a 3840x540 screen gives 1 and -1, which blend to 0, so the scale is 1.
    float byWidth = std::log2(w / referenceResolution.x);
    float byHeight = std::log2(h / referenceResolution.y);
    float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(byWidth + (byHeight - byWidth) * t);
}

Rect Canvas::pixelRect() const {
    return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

std::vector<Ref<Canvas>> Canvas::All() {
    auto canvases = World::Current().FindObjectsOfType<Canvas>();
    // The stable sort keeps canvases with equal sortingOrder in the order they were found.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Ref<Canvas>& a, const Ref<Canvas>& b) {
                         return a->sortingOrder < b->sortingOrder;
                     });
    return canvases;
}

void Canvas::Awake() {
    World::Current().GetSubsystem<UISystem>().Attach();
}

}  // namespace engine

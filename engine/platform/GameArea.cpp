/*
 * Fits the largest allowed shape into the window and centres it.
 */
#include "engine/platform/GameArea.h"

#include <cmath>

namespace engine {

GameArea FitGameArea(int windowWidth, int windowHeight) {
    GameArea area{0, 0, windowWidth, windowHeight};
    // Returned unchanged, which also avoids dividing by a zero height.
    if (windowWidth <= 0 || windowHeight <= 0) return area;
    float aspect = static_cast<float>(windowWidth) / static_cast<float>(windowHeight);
    // A 600x800 window gets height 450 and y 175.
    if (aspect < kNarrowestAspect) {
        area.height =
            static_cast<int>(std::lround(static_cast<float>(windowWidth) / kNarrowestAspect));
        area.y = (windowHeight - area.height) / 2;
    } else if (aspect > kWidestAspect) {
        // A 3000x900 window gets width 2100 and x 450.
        area.width =
            static_cast<int>(std::lround(static_cast<float>(windowHeight) * kWidestAspect));
        area.x = (windowWidth - area.width) / 2;
    }
    return area;
}

}  // namespace engine

/*
 * Sizes the rectangle once in Awake, then compares the rounded aspect ratio at each fixed step and
 * acts only when it changes.
 */
#include "games/AutoCameraRect.h"

#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace Games {

// Rounding gives some tolerance: a ratio of 1.776 becomes 177.6 and still counts as 178.
int AutoCameraRect::AspectValue(float ratio) {
    // nearbyint rounds in the default mode, which sends halves to the even neighbour.
    return static_cast<int>(std::nearbyint(ratio * 100.0f));
}

void AutoCameraRect::Awake() {
    Rect = GetComponent<engine::RectTransform>();
    Camera = GetComponent<engine::Camera>();
    SwitchAspect(AspectValue(Camera->aspect()));
}

void AutoCameraRect::FixedUpdate() {
    int value = AspectValue(Camera->aspect());
    if (value != CurrentAspect) SwitchAspect(value);
}

void AutoCameraRect::SwitchAspect(int AspectCalc) {
    if (AspectCalc == 178)
        Rect->sizeDelta = {IPhoneWideWidth, IPhoneWideHeight};
    else if (AspectCalc == 133)
        Rect->sizeDelta = {IPadWideWidth, IPadWideHeight};
    else
        engine::Debug::Log(std::to_string(AspectCalc));
    // Stored for unmatched shapes too, otherwise FixedUpdate would log the same value at every
    // step.
    CurrentAspect = AspectCalc;
}

}  // namespace Games

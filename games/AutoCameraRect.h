#pragma once
// Sizes a camera's rectangle to the screen shape: the 16:9 size on 16:9 screens, the 4:3 size on
// 4:3 screens; any other shape keeps the rectangle and is written to the log.

#include "engine/core/Component.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace Games {

class AutoCameraRect : public engine::Component {
  public:
    engine::Ref<engine::RectTransform> Rect;
    engine::Ref<engine::Camera> Camera;
    float IPhoneWideWidth = 35.2f;
    float IPhoneWideHeight = 20;
    float IPadWideWidth = 26.6f;
    float IPadWideHeight = 20;
    int CurrentAspect = 0;

    // AspectCalc is the width-to-height ratio times 100, rounded (178 for 16:9, 133 for 4:3).
    void SwitchAspect(int AspectCalc);
    // round(ratio × 100), a half going to the even neighbour.
    static int AspectValue(float ratio);

  protected:
    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace Games

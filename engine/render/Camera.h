#pragma once
// An orthographic camera. It sees orthographicSize world units above and below its position; its
// viewport rectangle (0..1 of the screen) decides where on the screen that view is drawn.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class Camera : public Component {
  public:
    float orthographicSize = 5;
    float depth = 0;
    Rect rect{0, 0, 1, 1};  // normalised viewport
    Color backgroundColor{0.2f, 0.3f, 0.5f, 1};
    bool clearBackground = true;

    // The enabled camera tagged "MainCamera", or empty.
    static Ref<Camera> main();
    // Enabled cameras of active objects, by ascending depth (the drawing order).
    static std::vector<Ref<Camera>> allCameras();

    Rect pixelRect() const;
    // Width to height of the viewport in pixels.
    float aspect() const;
    // x, y in screen pixels; z is the distance in front of the camera.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
};

}  // namespace engine

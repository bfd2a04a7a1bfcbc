/*
 * Finds scene cameras and maps points between world units, viewport fractions and screen pixels.
 * The two screen conversions are built on the two viewport ones, and all four take their
 * horizontal scale from aspect(), which comes from pixelRect(). Nothing is cached, so a new screen
 * size, rect or position counts from the next call. The maths uses the transform's position alone,
 * not its rotation or scale.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"

namespace engine {

Ref<Camera> Camera::main() {
    for (auto& go : GameObject::FindGameObjectsWithTag("MainCamera"))
        for (auto& cam : go->GetComponents<Camera>())
            if (cam->isActiveAndEnabled()) return cam;
    return {};
}

std::vector<Ref<Camera>> Camera::allCameras() {
    auto cams = World::Current().FindObjectsOfType<Camera>();
    // Stable, so cameras of equal depth keep the order the search gave them.
    std::stable_sort(cams.begin(), cams.end(),
                     [](auto& a, auto& b) { return a->depth < b->depth; });
    return cams;
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    Rect r{std::clamp(rect.x, 0.0f, 1.0f), std::clamp(rect.y, 0.0f, 1.0f), 0, 0};
    // Both edges are clamped, not the width itself, so a part hanging off the screen is cut away:
    // x -0.25 with width 0.5 leaves 0 to 0.25, which is 480 pixels of 1920.
    r.width = std::clamp(rect.x + rect.width, 0.0f, 1.0f) - r.x;
    r.height = std::clamp(rect.y + rect.height, 0.0f, 1.0f) - r.y;
    return {r.x * w, r.y * h, r.width * w, r.height * h};
}

float Camera::aspect() const {
    Rect p = pixelRect();
    return p.height > 0 ? p.width / p.height : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 c = transform().position();
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    // With orthographicSize 5 and aspect 2, halfW is 10, so a point 5 units right of the camera
    // lands at (5 + 10) / 20 = 0.75.
    return {(world.x - c.x + halfW) / (2 * halfW), (world.y - c.y + halfH) / (2 * halfH),
            world.z - c.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    Vector3 c = transform().position();
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    return {c.x - halfW + v.x * 2 * halfW, c.y - halfH + v.y * 2 * halfH, c.z + v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    Rect p = pixelRect();
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Rect p = pixelRect();
    // A viewport without width or height maps to its left or bottom edge instead of dividing by
    // zero.
    Vector3 v{p.width > 0 ? (screen.x - p.x) / p.width : 0,
              p.height > 0 ? (screen.y - p.y) / p.height : 0, screen.z};
    return ViewportToWorldPoint(v);
}

}  // namespace engine

#pragma once
// A polyline drawn with a width and colour that run from the first point to the last.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class LineRenderer : public Component {
  public:
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    int sortingOrder = 0;
    // Points are world positions; otherwise they are local to the object and move with it.
    bool useWorldSpace = true;
    bool loop = false;

    int positionCount() const { return static_cast<int>(points_.size()); }
    // New points start at the origin; surplus points go.
    void SetPositionCount(int count);
    // Both throw OutOfRange for an index outside 0..positionCount()-1.
    void SetPosition(int index, Vector3 point);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> points) { points_ = std::move(points); }
    const std::vector<Vector3>& points() const { return points_; }

    // t runs from 0 at the first point to 1 at the last.
    float WidthAt(float t) const;
    Color ColorAt(float t) const;
    // The points in world space, as they are drawn.
    std::vector<Vector3> WorldPoints() const;
    // The world box around the points, widened by half the larger width.
    Bounds bounds() const;

  private:
    std::vector<Vector3> points_;
};

}  // namespace engine

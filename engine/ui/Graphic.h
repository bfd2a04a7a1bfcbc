#pragma once
// Something the canvas draws in its RectTransform's box: a tint colour and whether it catches the
// pointer (a raycast target in front of a control keeps the pointer from reaching what is behind).

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;

    Ref<RectTransform> rectTransform() const;
};

}  // namespace engine

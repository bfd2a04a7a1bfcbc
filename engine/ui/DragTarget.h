#pragma once
// A control that a finger can drag or a mouse wheel can turn (a list that scrolls). The UI system
// asks the nearest one among the ancestors of what a press hits: once the finger has moved far
// enough to be a drag rather than a tap, the press of the control under it is let go without a
// click and the drag goes here instead.

#include "engine/math/Vector.h"

namespace engine {

class DragTarget {
  public:
    virtual ~DragTarget() = default;
    // A finger came down over the target. True keeps the press from the control under it (a
    // gliding list stops at a touch instead of taking it as a choice).
    virtual bool OnPress(Vector2 screen) {
        (void)screen;
        return false;
    }
    virtual void OnBeginDrag(Vector2 screen) = 0;
    virtual void OnDrag(Vector2 screen) = 0;
    virtual void OnEndDrag(Vector2 screen) = 0;
    // Notches of a mouse wheel, positive away from the user (towards the start of a list).
    virtual void OnScroll(float notches) = 0;
};

}  // namespace engine

#pragma once
// The pointer (mouse in a window, first touch on a device, scripted in tests). Backends queue raw
// pointer events; the input system applies them once a frame, before Update, and sends
// OnMouseDown / OnMouseDrag / OnMouseUp to the object hit through the camera tagged "MainCamera".
// Screen coordinates are pixels from the bottom-left corner, y up.

#include <functional>

#include "engine/math/Vector.h"

namespace engine {

enum class PointerPhase { Down, Move, Up };

class Input {
  public:
    static Vector3 mousePosition();
    // Button 0 is the left mouse button or the first touch; other buttons are never pressed.
    static bool GetMouseButton(int button);
    // True during the frame in which the button went down (or up).
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static int touchCount();

    static void QueuePointerDown(Vector2 screen);
    static void QueuePointerMove(Vector2 screen);
    static void QueuePointerUp(Vector2 screen);

    // Screens in front of the scene (UI) see a pointer first, highest priority first. One that
    // returns true for a Down takes the whole gesture: its moves and its up go to it alone and no
    // object hears of it. Returns an id for RemovePointerInterceptor.
    using Interceptor = std::function<bool(PointerPhase phase, Vector2 screen)>;
    static int AddPointerInterceptor(int priority, Interceptor interceptor);
    static void RemovePointerInterceptor(int id);
};

}  // namespace engine

#pragma once
// The size of the drawing surface in pixels, as the backend reports it (the window, or the headless
// backend's virtual screen). Screen coordinates start at the bottom-left corner, y up.

namespace engine {

struct Screen {
    static int width();
    static int height();
    // Set by the backend when the window (or virtual screen) changes size.
    static void SetSize(int width, int height);
    static float aspect() {
        return height() > 0 ? static_cast<float>(width()) / static_cast<float>(height()) : 1.0f;
    }
};

}  // namespace engine

#pragma once
// How the app's window opens. Landscape: the shape a child holds a tablet in.

#include <string>

namespace engine {

struct WindowSettings {
    std::string title = "Velto";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool resizable = true;
    // Present in step with the display; without it frames are still capped at the display's rate.
    bool vsync = true;
    // A software renderer (for machines without a GPU, and for benchmarks under Xvfb).
    bool software = false;
};

}  // namespace engine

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
    // SDL's software renderer even where there is a graphics device (without one it is always
    // used: OpenGL there would be a software rasteriser, heavier and no faster).
    bool software = false;
};

}  // namespace engine

#pragma once
// The window backend on SDL2: a landscape window (resizable, or full screen), the screen size and
// the cameras' shape following it, mouse and touch as the pointer, typed text for the focused
// field, drawing of the scene and the UI, sound through SDL_mixer, video and links. The clock
// follows real time; frames are capped at the display's rate, with vsync where the driver has it.

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/GameArea.h"
#include "engine/platform/WindowSettings.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class SdlTextures;
class SdlSceneDrawer;
class SdlPlatformServices;

class SdlBackend {
  public:
    SdlBackend(World& world, const WindowSettings& settings);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // False (and the reason logged) when no window could be opened; nothing else works then.
    bool ok() const { return renderer_ != nullptr; }
    const std::string& failure() const { return failure_; }

    // Runs frames until the window closes, Quit() or (frames >= 0) that many frames. With a
    // screenshot path, the last frame is written there as a PNG. Returns false when the
    // screenshot could not be written.
    bool Run(long frames, const std::string& screenshotPath = "");
    void Quit() { quit_ = true; }
    bool quitting() const { return quit_; }
    // Whether frames wait for the display's rate (benchmarks turn it off).
    void SetFrameCap(bool cap) { frameCap_ = cap; }

    // One frame: events, a world step with the elapsed real time, drawing; not yet shown.
    void Frame();
    void Present();
    bool SaveScreenshot(const std::string& path);
    long framesRun() const { return frames_; }

    SDL_Renderer* renderer() const { return renderer_; }
    const SdlSceneDrawer* drawer() const { return drawer_.get(); }
    // Draws the world now (the draw subsystem calls this).
    void Draw();

  private:
    void PollEvents();
    void UpdateScreenSize();
    void FollowTextInput();

    World& world_;
    WindowSettings settings_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlTextures> textures_;
    std::unique_ptr<SdlSceneDrawer> drawer_;
    std::unique_ptr<SdlPlatformServices> platform_;
    std::string failure_;
    bool quit_ = false;
    bool frameCap_ = true;
    bool textInput_ = false;
    long long finger_ = -1;  // the touch that acts as the pointer
    double refreshRate_ = 60;
    unsigned long long lastTicks_ = 0;
    long frames_ = 0;
    // The scene drawn into the back buffer, and the last one whose first frame was shown: the
    // moment a scene is first on screen is what a start-up measure waits for.
    std::string drawnScene_;
    std::string presentedScene_;
    GameArea area_;
};

}  // namespace engine

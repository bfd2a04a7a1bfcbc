#pragma once
// The platform calls with a window: links go to the system (a mail link to its mail app), videos
// play in the window. In the browser build the page does both (engine/backends/web).

#include "engine/platform/PlatformServices.h"

struct SDL_Renderer;

namespace engine {

class SdlPlatformServices : public PlatformServices {
  public:
    explicit SdlPlatformServices(SDL_Renderer* renderer) : renderer_(renderer) {}
    bool OpenURL(const std::string& url) override;
    void PlayVideo(const std::string& path) override;
    void StartVideo(const std::string& path, std::function<void()> ended) override;

  private:
    SDL_Renderer* renderer_;
};

}  // namespace engine

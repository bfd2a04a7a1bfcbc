#pragma once
// Draws one frame into the window: every camera by depth (its background, then sprites and lines in
// sorting order), then the UI canvases on top.

#include <SDL2/SDL.h>

#include "engine/backends/sdl/SdlDrawList.h"
#include "engine/backends/sdl/SdlTextures.h"

namespace engine {

class SdlSceneDrawer {
  public:
    SdlSceneDrawer(SDL_Renderer* renderer, SdlTextures& textures)
        : renderer_(renderer), textures_(textures) {}
    void DrawFrame();
    // The calls of the last frame drawn; its textures live until the next frame.
    const SdlDrawList& lastFrame() const { return list_; }

  private:
    void DrawCameras();
    void DrawUI();
    void Submit();
    SDL_Renderer* renderer_;
    SdlTextures& textures_;
    SdlDrawList list_;
};

}  // namespace engine

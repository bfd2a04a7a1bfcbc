#pragma once
// Textures of one renderer: sprite pictures decoded on first use, rendered lines of text kept while
// they are drawn, and a white pixel for plain boxes. Everything goes with the renderer.

#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/render/Sprite.h"
#include "engine/ui/Font.h"

namespace engine {

class SdlTextures {
  public:
    explicit SdlTextures(SDL_Renderer* renderer);
    ~SdlTextures();
    SdlTextures(const SdlTextures&) = delete;
    SdlTextures& operator=(const SdlTextures&) = delete;

    // The sprite's picture; the white pixel for a sprite without picture data or one that failed
    // to decode (logged once).
    SDL_Texture* ForSprite(const SpritePtr& sprite);
    // A white rendering of the line (tinted when drawn); null for empty text or no font.
    SDL_Texture* ForText(const Font& font, int size, const std::string& text, int& width,
                         int& height);
    SDL_Texture* White() const { return white_; }
    // Drops what has not been used for a while; called once a frame.
    void EndFrame();

  private:
    struct SpriteEntry {
        std::weak_ptr<Sprite> sprite;
        SDL_Texture* texture = nullptr;
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        long lastUsed = 0;
    };
    SDL_Renderer* renderer_;
    SDL_Texture* white_ = nullptr;
    std::map<const Sprite*, SpriteEntry> sprites_;
    std::map<std::tuple<std::string, int, std::string>, TextEntry> texts_;
    long frame_ = 0;
};

}  // namespace engine

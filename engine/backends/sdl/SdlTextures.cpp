/*
 * Keeps two caches of textures for one renderer, one keyed by sprite address and one by font path,
 * size and text. A lookup returns the cached texture or makes and stores it, and EndFrame counts
 * frames and sweeps both caches now and then. The white pixel can stand in many sprite entries at
 * once, so code that destroys a sprite's texture first checks that it is not the shared one.
 */
#include "engine/backends/sdl/SdlTextures.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include "engine/core/Debug.h"

namespace engine {

SdlTextures::SdlTextures(SDL_Renderer* renderer) : renderer_(renderer) {
    white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (white_) {
        Uint32 pixel = 0xFFFFFFFFu;
        SDL_UpdateTexture(white_, nullptr, &pixel, 4);
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    } else {
        Debug::LogError(std::string("Window: cannot make a texture: ") + SDL_GetError());
    }
}

// The textures belong to the renderer, so this must run while the renderer still exists.
SdlTextures::~SdlTextures() {
    for (auto& [key, e] : sprites_)
        if (e.texture && e.texture != white_) SDL_DestroyTexture(e.texture);
    for (auto& [key, e] : texts_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    if (white_) SDL_DestroyTexture(white_);
}

SDL_Texture* SdlTextures::ForSprite(const SpritePtr& sprite) {
    if (!sprite) return white_;
    auto it = sprites_.find(sprite.get());
    // The same address may now hold another sprite; the weak pointer tells.
    if (it != sprites_.end() && it->second.sprite.lock() == sprite) return it->second.texture;
    if (it != sprites_.end()) {
        if (it->second.texture != white_) SDL_DestroyTexture(it->second.texture);
        sprites_.erase(it);
    }
    SDL_Texture* texture = nullptr;
    if (sprite->sourceBytes) {
        SDL_RWops* rw = SDL_RWFromConstMem(sprite->sourceBytes->data(),
                                           static_cast<int>(sprite->sourceBytes->size()));
        // The last argument has SDL_image close the stream, whether or not decoding works. The
        // stream reads the sprite's bytes in place.
        texture = IMG_LoadTexture_RW(renderer_, rw, 1);
    } else if (!sprite->sourcePath.empty()) {
        texture = IMG_LoadTexture(renderer_, sprite->sourcePath.c_str());
    } else {
        texture = white_;
    }
    if (!texture) {
        Debug::LogError("Window: cannot decode the picture of sprite \"" + sprite->name +
                        "\": " + IMG_GetError());
        texture = white_;
    } else if (texture != white_) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    sprites_[sprite.get()] = {sprite, texture};
    return texture;
}

SDL_Texture* SdlTextures::ForText(const Font& font, int size, const std::string& text, int& width,
                                  int& height) {
    auto key = std::make_tuple(font.path(), size, text);
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        auto* face = static_cast<TTF_Font*>(font.Face(size));
        // On a null return width and height are left untouched, and nothing is cached, so the next
        // call tries again.
        if (!face || text.empty()) return nullptr;
        SDL_Surface* surface = TTF_RenderUTF8_Blended(face, Font::Unjoined(text).c_str(),
                                                      SDL_Color{255, 255, 255, 255});
        if (!surface) {
            Debug::LogError(std::string("Window: cannot render text: ") + TTF_GetError());
            return nullptr;
        }
        TextEntry e;
        e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        e.width = surface->w;
        e.height = surface->h;
        SDL_FreeSurface(surface);
        if (!e.texture) return nullptr;
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        it = texts_.emplace(key, e).first;
    }
    // Stamped on hits and new entries alike; EndFrame measures age from here.
    it->second.lastUsed = frame_;
    width = it->second.width;
    height = it->second.height;
    return it->second.texture;
}

void SdlTextures::EndFrame() {
    ++frame_;
    // The sweep runs on every 60th frame, so a text goes somewhat later than its 120 unused
    // frames: last used in frame 10, it survives the sweep at 120 (age 110) and is dropped at 180
    // (age 170).
    if (frame_ % 60 != 0) return;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (it->second.sprite.expired()) {
            if (it->second.texture != white_) SDL_DestroyTexture(it->second.texture);
            it = sprites_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine

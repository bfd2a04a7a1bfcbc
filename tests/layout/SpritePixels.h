#pragma once
// A picture's own pixels, read once per file: the colour at a point of where it is drawn, and the
// part of it that has ink (what a child sees of it, without its transparent margins).

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "engine/math/Vector.h"
#include "engine/render/Sprite.h"

namespace velto::test {

inline SDL_Surface* SpriteSurface(const engine::SpritePtr& sprite) {
    static std::map<std::string, std::shared_ptr<SDL_Surface>> loaded;
    if (!sprite) return nullptr;
    std::string key = sprite->sourcePath.empty() ? sprite->name : sprite->sourcePath;
    auto found = loaded.find(key);
    if (found != loaded.end()) return found->second.get();
    SDL_Surface* raw = nullptr;
    if (!sprite->sourcePath.empty())
        raw = IMG_Load(sprite->sourcePath.c_str());
    else if (sprite->sourceBytes)
        raw = IMG_Load_RW(SDL_RWFromConstMem(sprite->sourceBytes->data(),
                                             static_cast<int>(sprite->sourceBytes->size())),
                          1);
    SDL_Surface* rgba = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    auto& slot = loaded[key];
    if (rgba) slot.reset(rgba, SDL_FreeSurface);
    return slot.get();
}

// The picture's pixel at a point of the rectangle it is drawn in (y up), with its alpha; white
// for a picture without pixels (drawn as a filled rectangle).
inline engine::Color PixelOf(const engine::SpritePtr& sprite, const engine::Rect& drawn,
                             engine::Vector2 at) {
    SDL_Surface* surface = SpriteSurface(sprite);
    if (!surface) return {1, 1, 1, 1};
    float u = drawn.width > 0 ? (at.x - drawn.x) / drawn.width : 0.5f;
    float v = drawn.height > 0 ? 1 - (at.y - drawn.y) / drawn.height : 0.5f;
    int px = std::clamp(static_cast<int>(u * static_cast<float>(surface->w)), 0, surface->w - 1);
    int py = std::clamp(static_cast<int>(v * static_cast<float>(surface->h)), 0, surface->h - 1);
    auto* p = static_cast<const Uint8*>(surface->pixels) + py * surface->pitch + px * 4;
    return {static_cast<float>(p[0]) / 255, static_cast<float>(p[1]) / 255,
            static_cast<float>(p[2]) / 255, static_cast<float>(p[3]) / 255};
}

// The inked part of a picture as a share of its size (0..1, y up); all of it when the pixels
// cannot be read.
inline engine::Rect InkShare(const engine::SpritePtr& sprite) {
    static std::map<const SDL_Surface*, engine::Rect> shares;
    SDL_Surface* s = SpriteSurface(sprite);
    if (!s) return {0, 0, 1, 1};
    auto found = shares.find(s);
    if (found != shares.end()) return found->second;
    int left = s->w, right = -1, top = s->h, bottom = -1;
    for (int y = 0; y < s->h; ++y) {
        auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x)
            if (row[x * 4 + 3] > 24) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    engine::Rect share{0, 0, 0, 0};
    if (right >= 0) {
        float w = static_cast<float>(s->w), h = static_cast<float>(s->h);
        share = {static_cast<float>(left) / w, 1 - static_cast<float>(bottom + 1) / h,
                 static_cast<float>(right + 1 - left) / w,
                 static_cast<float>(bottom + 1 - top) / h};
    }
    shares[s] = share;
    return share;
}

// The inked part of a picture drawn in `drawn`.
inline engine::Rect InkRect(const engine::SpritePtr& sprite, const engine::Rect& drawn) {
    engine::Rect share = InkShare(sprite);
    return {drawn.x + share.x * drawn.width, drawn.y + share.y * drawn.height,
            share.width * drawn.width, share.height * drawn.height};
}

}  // namespace velto::test

#pragma once
// The colour pairs a screen really draws: each line of text of the canvases against what lies
// behind its middle: the boxes and pictures drawn before it (a picture's own pixel there, tinted),
// over the camera's sky.

#include <SDL2/SDL_image.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Contrast.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UIDrawList.h"

namespace velto::test {

struct ColourPair {
    std::string what;
    engine::Color front, back;
    float ratio() const { return engine::ContrastRatio(front, back); }
};

// The picture's pixel at a point of the rectangle it is drawn in, as a colour with its alpha.
inline engine::Color PixelOf(const engine::SpritePtr& sprite, const engine::Rect& drawn,
                             engine::Vector2 at) {
    static std::map<std::string, std::shared_ptr<SDL_Surface>> loaded;
    if (!sprite || sprite->sourcePath.empty()) return {1, 1, 1, 1};
    auto& surface = loaded[sprite->sourcePath];
    if (!surface) {
        SDL_Surface* raw = IMG_Load(sprite->sourcePath.c_str());
        SDL_Surface* rgba =
            raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (raw) SDL_FreeSurface(raw);
        if (!rgba) return {1, 1, 1, 1};
        surface.reset(rgba, SDL_FreeSurface);
    }
    float u = drawn.width > 0 ? (at.x - drawn.x) / drawn.width : 0.5f;
    float v = drawn.height > 0 ? 1 - (at.y - drawn.y) / drawn.height : 0.5f;
    int px = std::clamp(static_cast<int>(u * static_cast<float>(surface->w)), 0, surface->w - 1);
    int py = std::clamp(static_cast<int>(v * static_cast<float>(surface->h)), 0, surface->h - 1);
    auto* p = static_cast<const Uint8*>(surface->pixels) + py * surface->pitch + px * 4;
    return {static_cast<float>(p[0]) / 255, static_cast<float>(p[1]) / 255,
            static_cast<float>(p[2]) / 255, static_cast<float>(p[3]) / 255};
}

inline std::vector<ColourPair> TextColourPairs() {
    engine::Color sky{0, 0, 0, 1};
    for (auto& camera : engine::Camera::allCameras())
        if (camera->isActiveAndEnabled() && camera->clearBackground) sky = camera->backgroundColor;
    sky.a = 1;
    std::vector<ColourPair> out;
    auto items = engine::CollectUIDrawList(0);
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& text = items[i];
        if (text.kind != engine::UIDrawItem::Kind::TextLine || text.color.a <= 0) continue;
        engine::Vector2 middle{text.rect.x + text.rect.width / 2,
                               text.rect.y + text.rect.height / 2};
        engine::Color back = sky;
        for (size_t j = 0; j < i; ++j) {
            const auto& below = items[j];
            const auto& r = below.rect;
            bool under =
                middle.x >= r.x && middle.x <= r.xMax() && middle.y >= r.y && middle.y <= r.yMax();
            if (!under) continue;
            if (below.kind == engine::UIDrawItem::Kind::Box)
                back = engine::Over(below.color, back);
            else if (below.kind == engine::UIDrawItem::Kind::Picture)
                back = engine::Over(PixelOf(below.sprite, r, middle) * below.color, back);
        }
        out.push_back({"\"" + text.text + "\"", engine::Over(text.color, back), back});
    }
    return out;
}

}  // namespace velto::test

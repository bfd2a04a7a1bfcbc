#pragma once
// The colour pairs a screen really draws: each line of text of the canvases against what lies
// behind its middle: the boxes and pictures drawn before it (a picture's own pixel there, tinted),
// over the camera's sky.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Contrast.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIDrawList.h"
#include "tests/layout/ScreenLayout.h"
#include "tests/layout/SpritePixels.h"

namespace velto::test {

struct ColourPair {
    std::string what;
    engine::Color front, back;
    float ratio() const { return engine::ContrastRatio(front, back); }
};

inline engine::Color Sky() {
    engine::Color sky{0, 0, 0, 1};
    for (auto& camera : engine::Camera::allCameras())
        if (camera->isActiveAndEnabled() && camera->clearBackground) sky = camera->backgroundColor;
    sky.a = 1;
    return sky;
}

// What the canvases draw at a point before their item `before`, over the sky.
inline engine::Color CanvasBehind(const std::vector<engine::UIDrawItem>& items, size_t before,
                                  engine::Vector2 at, engine::Color sky) {
    engine::Color back = sky;
    for (size_t j = 0; j < before; ++j) {
        const auto& below = items[j];
        if (!below.rect.Contains(at)) continue;
        if (below.kind == engine::UIDrawItem::Kind::Box)
            back = engine::Over(below.color, back);
        else if (below.kind == engine::UIDrawItem::Kind::Picture)
            back = engine::Over(PixelOf(below.sprite, below.rect, at) * below.color, back);
    }
    return back;
}

inline std::vector<ColourPair> TextColourPairs() {
    engine::Color sky = Sky();
    std::vector<ColourPair> out;
    auto items = engine::CollectUIDrawList(0);
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& text = items[i];
        if (text.kind != engine::UIDrawItem::Kind::TextLine || text.color.a <= 0) continue;
        engine::Vector2 middle{text.rect.x + text.rect.width / 2,
                               text.rect.y + text.rect.height / 2};
        engine::Color back = CanvasBehind(items, i, middle, sky);
        out.push_back({"\"" + text.text + "\"", engine::Over(text.color, back), back});
    }
    return out;
}

// A mark's two colours: its fill (at its middle) and its outline (the first solid pixel in from
// the left at half height). A mark stands out when either does.
inline std::pair<engine::Color, engine::Color> FillAndOutline(const engine::SpritePtr& sprite) {
    SDL_Surface* s = SpriteSurface(sprite);
    if (!s) return {{1, 1, 1, 1}, {1, 1, 1, 1}};
    auto at = [s](int x, int y) {
        auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return engine::Color{static_cast<float>(p[0]) / 255, static_cast<float>(p[1]) / 255,
                             static_cast<float>(p[2]) / 255, static_cast<float>(p[3]) / 255};
    };
    engine::Color fill = at(s->w / 2, s->h / 2), outline = fill;
    for (int x = 0; x < s->w / 2; ++x)
        if (at(x, s->h / 2).a > 0.9f) {
            outline = at(x, s->h / 2);
            break;
        }
    return {fill, outline};
}

// The marks that carry meaning on the canvases (lives, progress dots, the XP bar's fill) against
// what lies behind them; the better of fill and outline counts.
inline std::vector<ColourPair> MarkColourPairs() {
    engine::Color sky = Sky();
    std::vector<ColourPair> out;
    auto items = engine::CollectUIDrawList(0);
    auto isMark = [](const std::string& path) {
        for (const char* mark : {"/Lives/Life", "/Progress/Steps/Step", "ExpBar/Filler"})
            if (path.find(mark) != std::string::npos) return true;
        return false;
    };
    for (auto& image : engine::World::Current().FindObjectsOfType<engine::Image>()) {
        if (!image->isActiveAndEnabled() || image->color.a <= 0) continue;
        std::string path = ObjectPath(image->gameObject());
        if (!isMark(path)) continue;
        engine::Rect r = image->drawRect();
        if (r.width < 1 || r.height < 1) continue;
        size_t index = items.size();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].rect == r && items[i].sprite == image->sprite) index = i;
        if (index == items.size()) continue;
        engine::Vector2 middle{r.x + r.width / 2, r.y + r.height / 2};
        engine::Color back = CanvasBehind(items, index, middle, sky);
        auto [fill, outline] = image->sprite
                                   ? FillAndOutline(image->sprite)
                                   : std::pair{engine::Color::White(), engine::Color::White()};
        engine::Color a = engine::Over(fill * image->color, back);
        engine::Color b = engine::Over(outline * image->color, back);
        bool fillWins = engine::ContrastRatio(a, back) >= engine::ContrastRatio(b, back);
        out.push_back({path, fillWins ? a : b, back});
    }
    return out;
}

// Letter tiles and blanks a camera shows, against what is drawn behind the middle of each: the
// pictures under it (a button, a circle, a card), over the sky.
inline std::vector<ColourPair> TileColourPairs(std::vector<ColourPair>* blanks = nullptr) {
    std::vector<ColourPair> out;
    auto renderers = engine::World::Current().FindObjectsOfType<engine::SpriteRenderer>();
    std::vector<engine::SpriteRenderer*> drawn;
    for (auto& s : renderers)
        if (s->isActiveAndEnabled() && s->sprite && s->color.a > 0) drawn.push_back(s.get());
    // The drawing order: lower orders first, within one the farther first.
    std::stable_sort(drawn.begin(), drawn.end(), [](auto* a, auto* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->transform().position().z > b->transform().position().z;
    });
    for (auto& camera : engine::Camera::allCameras()) {
        if (!camera->isActiveAndEnabled()) continue;
        engine::Rect view = camera->pixelRect();
        engine::Color sky = camera->backgroundColor;
        sky.a = 1;
        auto screenRect = [&](const engine::SpriteRenderer& s) {
            engine::Bounds b = s.bounds();
            engine::Vector3 lo = camera->WorldToScreenPoint(b.min()),
                            hi = camera->WorldToScreenPoint(b.max());
            return engine::Rect{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x),
                                std::abs(hi.y - lo.y)};
        };
        for (size_t i = 0; i < drawn.size(); ++i) {
            const auto* tile = drawn[i];
            const std::string& source = tile->sprite->sourcePath;
            if (source.find("/WordComponents") == std::string::npos) continue;
            engine::Rect r = screenRect(*tile);
            engine::Vector2 middle{r.x + r.width / 2, r.y + r.height / 2};
            if (!view.Contains(middle)) continue;
            engine::Color back = sky;
            for (size_t j = 0; j < i; ++j) {
                engine::Rect under = screenRect(*drawn[j]);
                if (!under.Contains(middle)) continue;
                back =
                    engine::Over(PixelOf(drawn[j]->sprite, under, middle) * drawn[j]->color, back);
            }
            std::string what = ObjectPath(tile->gameObject()) + " (tile)";
            bool blank = source.find("/blank.png") != std::string::npos;
            ColourPair pair{what, engine::Over(tile->color, back), back};
            if (blank) {
                if (blanks) blanks->push_back(pair);
            } else {
                out.push_back(pair);
            }
        }
    }
    return out;
}

}  // namespace velto::test

#pragma once
// The colour pairs a screen really draws: each line of text of the canvases against what lies
// behind its middle: the boxes and pictures drawn before it (a picture's own pixel there, tinted),
// over the camera's sky.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Contrast.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UIDrawList.h"
#include "tests/layout/SpritePixels.h"

namespace velto::test {

struct ColourPair {
    std::string what;
    engine::Color front, back;
    float ratio() const { return engine::ContrastRatio(front, back); }
};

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

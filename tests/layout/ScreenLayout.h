#pragma once
// What a scene puts on the screen, read from its own rectangles rather than from pixels: every
// drawn picture, box and line of text of the canvases, every sprite as each camera shows it, and
// every control a finger can reach (the front-most control under its centre is itself). The
// faults a child would meet: something cut off by the screen's edge, two controls on top of each
// other, a control too small for a finger.

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace velto::test {

struct ScreenElement {
    std::string path;
    engine::Rect rect;
    // What it is drawn within: the screen, or the view of the camera that shows it.
    engine::Rect within{0, 0, 0, 0};
};

inline std::string ObjectPath(const engine::GameObject& o) {
    std::string path = o.name();
    for (auto* t = o.transform().parentPtr(); t; t = t->parentPtr())
        path = t->gameObject().name() + "/" + path;
    return path;
}

inline bool Covers(const engine::Rect& outer, const engine::Rect& inner, float slack) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.xMax() <= outer.xMax() + slack && inner.yMax() <= outer.yMax() + slack;
}

inline float OverlapArea(const engine::Rect& a, const engine::Rect& b) {
    float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
    float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

class ScreenLayout {
  public:
    std::vector<ScreenElement> visible;
    std::vector<ScreenElement> touchable;

    static ScreenLayout Read() {
        ScreenLayout l;
        for (auto& canvas : engine::Canvas::All())
            l.WalkUI(canvas->transform());
        l.ReadSprites();
        l.ReadControls();
        return l;
    }

    // One line per fault; empty when the screen is sound.
    std::vector<std::string> Faults(float minTargetShare = 0.07f) const {
        std::vector<std::string> out;
        engine::Rect screen = Screen();
        for (auto& e : visible)
            if (!Covers(screen, e.rect, 2) || (e.within.width > 0 && !Covers(e.within, e.rect, 2)))
                out.push_back("cut off by the screen's edge: " + e.path + " " + Show(e.rect));
        float shorter = std::min(screen.width, screen.height);
        for (auto& t : touchable)
            if (std::min(t.rect.width, t.rect.height) < minTargetShare * shorter - 0.5f)
                out.push_back("too small for a finger: " + t.path + " " + Show(t.rect));
        for (size_t i = 0; i < touchable.size(); ++i)
            for (size_t j = i + 1; j < touchable.size(); ++j) {
                const auto &a = touchable[i], &b = touchable[j];
                float smaller =
                    std::min(a.rect.width * a.rect.height, b.rect.width * b.rect.height);
                // Rounded corners and outlines may touch; a shared area that a fingertip could
                // land on is a fault.
                if (OverlapArea(a.rect, b.rect) > std::max(4.0f, 0.02f * smaller))
                    out.push_back("controls overlap: " + a.path + " " + Show(a.rect) + " and " +
                                  b.path + " " + Show(b.rect));
            }
        return out;
    }

    static std::string Show(const engine::Rect& r) {
        std::ostringstream s;
        s << "(" << r.x << ", " << r.y << " " << r.width << "x" << r.height << ")";
        return s.str();
    }

  private:
    static engine::Rect Screen() {
        return {0, 0, static_cast<float>(engine::Screen::width()),
                static_cast<float>(engine::Screen::height())};
    }
    // A backdrop may run past the edges: it is meant to fill the screen whatever its shape.
    static bool IsBackdrop(const engine::Rect& r) { return Covers(r, Screen(), 0); }

    void WalkUI(engine::Transform& t) {
        engine::GameObject& o = t.gameObject();
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* image = dynamic_cast<engine::Image*>(c.get())) {
                engine::Rect r = image->drawRect();
                if (image->color.a > 0 && r.width > 0 && r.height > 0 && !IsBackdrop(r))
                    visible.push_back({ObjectPath(o), r});
            } else if (auto* text = dynamic_cast<engine::Text*>(c.get())) {
                if (text->color.a <= 0) continue;
                auto layout = text->ComputeLayout();
                for (auto& line : layout.lines)
                    if (!line.text.empty())
                        visible.push_back({ObjectPath(o) + " \"" + line.text + "\"",
                                           {line.x, line.y, line.width, layout.lineHeight}});
            }
        }
        for (engine::Transform* child : t.children())
            WalkUI(*child);
    }

    void ReadSprites() {
        auto& world = engine::World::Current();
        for (auto& camera : engine::Camera::allCameras()) {
            if (!camera->isActiveAndEnabled()) continue;
            engine::Rect view = camera->pixelRect();
            for (auto& s : world.FindObjectsOfType<engine::SpriteRenderer>()) {
                if (!s->isActiveAndEnabled() || !s->sprite || s->color.a <= 0) continue;
                engine::Bounds b = s->bounds();
                engine::Vector3 lo = camera->WorldToScreenPoint(b.min()),
                                hi = camera->WorldToScreenPoint(b.max());
                engine::Rect r{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x),
                               std::abs(hi.y - lo.y)};
                if (OverlapArea(r, view) <= 0 || Covers(r, view, 0)) continue;
                // What the camera shows of it must be all of it.
                visible.push_back({ObjectPath(s->gameObject()) + " (sprite)", r, view});
            }
        }
    }

    void ReadControls() {
        auto* ui = engine::World::Current().FindSubsystem<engine::UISystem>();
        if (!ui) return;
        for (auto& s : engine::World::Current().FindObjectsOfType<engine::Selectable>()) {
            if (!s->IsInteractable() || !s->rectTransform()) continue;
            engine::Rect r = s->rectTransform()->worldRect();
            if (r.width <= 0 || r.height <= 0) continue;
            engine::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
            if (!(ui->ControlAt(centre) == s)) continue;
            touchable.push_back({ObjectPath(s->gameObject()), r});
        }
    }
};

}  // namespace velto::test

#include "engine/backends/sdl/SdlSceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

namespace {
Uint8 Channel(float v) {
    // Clamping comes first because a value outside 0 to 1 would wrap in the 8-bit result; 0.5
    // gives 127.5, which rounds to 128, and 1.7 gives 255.
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}
SDL_Color ToSdl(Color c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

// Screen pixels have y up from the bottom; the renderer's y runs down from the top.
SDL_FRect ToTopLeft(Rect r) {
    // The top edge becomes the new y: in a window 600 high, a rect with y 100 and height 50 has
    // yMax 150 and lands at y 450.
    return {r.x, static_cast<float>(Screen::height()) - r.yMax(), r.width, r.height};
}

SdlDrawCall CopyCall(SDL_Texture* texture, SDL_FRect dst, Color color) {
    SdlDrawCall call;
    call.kind = SdlDrawCall::Kind::Copy;
    call.texture = texture;
    call.dst = dst;
    call.color = ToSdl(color);
    return call;
}

// One entry of the sorted scene: either sprite or line is set and the other stays empty, which is
// how DrawCameras tells them apart.
struct Drawable {
    int sortingOrder;
    float z;
    size_t sequence;
    Ref<SpriteRenderer> sprite;
    Ref<LineRenderer> line;
};
}  // namespace

// EndFrame may destroy textures, and the list refers to them by plain pointer, so it has to come
// after Submit.
void SdlSceneDrawer::DrawFrame() {
    list_.clear();
    DrawCameras();
    DrawUI();
    Submit();
    textures_.EndFrame();
}

void SdlSceneDrawer::Submit() {
    SubmitDrawList(renderer_, list_);
}

// The items are collected and sorted once, then drawn again for each camera, since their order
// does not depend on the view.
void SdlSceneDrawer::DrawCameras() {
    World& world = World::Current();
    std::vector<Drawable> items;
    size_t seq = 0;
    for (auto& s : world.FindObjectsOfType<SpriteRenderer>())
        items.push_back({s->sortingOrder, s->transform().position().z, seq++, s, {}});
    for (auto& l : world.FindObjectsOfType<LineRenderer>())
        items.push_back({l->sortingOrder, l->transform().position().z, seq++, {}, l});
    // Higher sorting orders on top; within one order the nearer (smaller z) on top.
    std::stable_sort(items.begin(), items.end(), [](const Drawable& a, const Drawable& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.z != b.z) return a.z > b.z;
        // The sequence runs on from sprites to lines, so at equal order and z a line is drawn over
        // a sprite.
        return a.sequence < b.sequence;
    });

    float screenH = static_cast<float>(Screen::height());
    for (auto& camera : Camera::allCameras()) {
        Rect view = camera->pixelRect();
        // The view's top edge gives the clip's y: the lower half of a 600 pixel window has yMax
        // 300, so the clip starts at 300. Fractions are cut off.
        SDL_Rect clip{static_cast<int>(view.x), static_cast<int>(screenH - view.yMax()),
                      static_cast<int>(view.width), static_cast<int>(view.height)};
        SdlDrawCall clipCall;
        clipCall.kind = SdlDrawCall::Kind::Clip;
        clipCall.clip = clip;
        list_.push_back(clipCall);
        if (camera->clearBackground) {
            SdlDrawCall fill;
            fill.kind = SdlDrawCall::Kind::Fill;
            fill.clip = clip;
            fill.color = ToSdl(camera->backgroundColor);
            list_.push_back(fill);
        }
        for (auto& item : items) {
            // A sprite renderer with no sprite assigned fails this test, and its line is empty
            // too, so it draws nothing.
            if (auto& s = item.sprite; s && s->sprite) {
                Bounds b = s->bounds();
                Vector3 lo = camera->WorldToScreenPoint(b.min()),
                        hi = camera->WorldToScreenPoint(b.max());
                SDL_FRect dst = ToTopLeft({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
                Vector3 pivot = camera->WorldToScreenPoint(s->transform().position());
                // SDL wants the turning point relative to the corner of dst, with y down. In a
                // window 600 high, a pivot at (130, 350) and a dst at (100, 200) give (30, 50).
                SDL_FPoint centre{pivot.x - dst.x, (screenH - pivot.y) - dst.y};
                SdlDrawCall call = CopyCall(textures_.ForSprite(s->sprite), dst, s->color);
                Vector3 scale = s->transform().lossyScale();
                int flip = SDL_FLIP_NONE;
                // A negative scale mirrors the picture just as the flag does, so the two together
                // cancel out.
                if (s->flipX != (scale.x < 0)) flip |= SDL_FLIP_HORIZONTAL;
                if (s->flipY != (scale.y < 0)) flip |= SDL_FLIP_VERTICAL;
                // SDL turns clockwise for positive angles, hence the reversed sign.
                call.angle = -s->transform().rotation();
                call.centre = centre;
                call.rotates = true;
                call.flip = static_cast<SDL_RendererFlip>(flip);
                list_.push_back(call);
            } else if (auto& l = item.line) {
                std::vector<Vector3> pts = l->WorldPoints();
                // Repeating the first point adds the closing segment, so three points make three
                // segments; with two points it would only retrace the line.
                if (l->loop && pts.size() > 2) pts.push_back(pts.front());
                if (pts.size() < 2) continue;
                // The orthographic size is half the view's height in world units: 600 pixels at
                // size 5 make 60 pixels per unit, so a width of 0.2 is drawn 12 pixels thick.
                float pixelsPerUnit = view.height / (2 * camera->orthographicSize);
                std::vector<SDL_Vertex> v;
                for (size_t i = 0; i + 1 < pts.size(); ++i) {
                    // Width and colour follow the point's index, not the distance covered: three
                    // points sit at 0, 0.5 and 1 however long their segments are.
                    float t0 = static_cast<float>(i) / static_cast<float>(pts.size() - 1);
                    float t1 = static_cast<float>(i + 1) / static_cast<float>(pts.size() - 1);
                    Vector3 a = camera->WorldToScreenPoint(pts[i]),
                            b = camera->WorldToScreenPoint(pts[i + 1]);
                    float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
                    // Two points on the same pixel position have no direction, and the division
                    // below would be by zero.
                    if (len <= 0) continue;
                    // The unit normal, a quarter turn from the segment: a step of (3, 4) has
                    // length 5 and gives (-0.8, 0.6). Half the width along it on both sides makes
                    // the four corners.
                    float nx = -dy / len, ny = dx / len;
                    float w0 = l->WidthAt(t0) * pixelsPerUnit / 2,
                          w1 = l->WidthAt(t1) * pixelsPerUnit / 2;
                    SDL_Color c0 = ToSdl(l->ColorAt(t0)), c1 = ToSdl(l->ColorAt(t1));
                    auto vert = [&](float x, float y, SDL_Color c) {
                        return SDL_Vertex{{x, screenH - y}, c, {0, 0}};
                    };
                    SDL_Vertex q[4] = {vert(a.x + nx * w0, a.y + ny * w0, c0),
                                       vert(a.x - nx * w0, a.y - ny * w0, c0),
                                       vert(b.x + nx * w1, b.y + ny * w1, c1),
                                       vert(b.x - nx * w1, b.y - ny * w1, c1)};
                    // Two triangles that share the edge from q[1] to q[2] fill the quad.
                    v.insert(v.end(), {q[0], q[1], q[2], q[1], q[3], q[2]});
                }
                if (!v.empty()) {
                    SdlDrawCall call;
                    call.kind = SdlDrawCall::Kind::Geometry;
                    call.vertices = std::move(v);
                    list_.push_back(std::move(call));
                }
            }
        }
    }
    // Without this the UI would be cut to the last camera's view.
    SdlDrawCall unclip;
    unclip.kind = SdlDrawCall::Kind::Unclip;
    list_.push_back(unclip);
}

void SdlSceneDrawer::DrawUI() {
    for (const UIDrawItem& item : CollectUIDrawList(Time::realtimeSinceStartup())) {
        SDL_FRect dst = ToTopLeft(item.rect);
        if (item.clipped) {
            SDL_FRect c = ToTopLeft(item.clip);
            SdlDrawCall clipCall;
            clipCall.kind = SdlDrawCall::Kind::Clip;
            clipCall.clip = {static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)),
                             static_cast<int>(std::ceil(c.w)), static_cast<int>(std::ceil(c.h))};
            list_.push_back(clipCall);
        }
        switch (item.kind) {
            case UIDrawItem::Kind::Box:
            case UIDrawItem::Kind::Caret:
            case UIDrawItem::Kind::Picture: {
                SDL_Texture* t = item.kind == UIDrawItem::Kind::Picture
                                     ? textures_.ForSprite(item.sprite)
                                     : textures_.White();
                list_.push_back(CopyCall(t, dst, item.color));
                break;
            }
            case UIDrawItem::Kind::TextLine: {
                int w = 0, h = 0;
                SDL_Texture* t =
                    item.font ? textures_.ForText(*item.font, item.pixelSize, item.text, w, h)
                              : nullptr;
                if (!t) break;
                SDL_FRect at{dst.x, dst.y + (dst.h - static_cast<float>(h)) / 2,
                             static_cast<float>(w), static_cast<float>(h)};
                list_.push_back(CopyCall(t, at, item.color));
                break;
            }
        }
        if (item.clipped) {
            SdlDrawCall unclip;
            unclip.kind = SdlDrawCall::Kind::Unclip;
            list_.push_back(unclip);
        }
    }
}

}  // namespace engine

/*
 * Computes a UI object's box in screen pixels from its parent's box, recursing upwards until it
 * meets a canvas or a parent without a RectTransform. Nothing is cached, so a changed anchor,
 * scale or screen size shows at the next call, and each call walks the chain again.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

Ref<Canvas> RectTransform::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

RectTransform::Placement RectTransform::Compute() const {
    Vector3 ls = transform().localScale();
    Vector2 own{ls.x, ls.y};
    // A canvas ignores its own anchors and fills the screen, but its local scale still passes to
    // its children.
    if (auto c = GetComponent<Canvas>()) {
        Rect r = c->pixelRect();
        return {r, own};
    }
    Placement parent;
    float factor = 1;
    Transform* up = transform().parentPtr();
    Ref<RectTransform> parentRect =
        up ? up->gameObject().GetComponent<RectTransform>() : Ref<RectTransform>();
    if (parentRect) {
        parent = parentRect->Compute();
        if (auto c = canvas()) factor = c->scaleFactor();
    } else if (auto c = canvas()) {
        parent.rect = c->pixelRect();
        factor = c->scaleFactor();
    }
    const Rect& p = parent.rect;
    Vector2 k = parent.scale;
    // The parent's box is already in scaled pixels, so only sizeDelta needs the factor and scale.
    // Stretched over an 800 pixel parent, a sizeDelta of -20 at factor 2 gives 760.
    float w = (anchorMax.x - anchorMin.x) * p.width + sizeDelta.x * factor * k.x;
    float h = (anchorMax.y - anchorMin.y) * p.height + sizeDelta.y * factor * k.y;
    float ax = p.x + (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x) * p.width;
    float ay = p.y + (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y) * p.height;
    float px = ax + anchoredPosition.x * factor * k.x;
    float py = ay + anchoredPosition.y * factor * k.y;
    // Applied after the pivot point is fixed, so the box scales about it: 100 wide, centred on
    // 300, at scale 0.5 it spans 275 to 325.
    w *= own.x;
    h *= own.y;
    Rect r{px - pivot.x * w, py - pivot.y * h, w, h};
    // A negative extent is turned round to cover the same area: x 300 with width -50 becomes x 250
    // with width 50.
    if (r.width < 0) r = {r.x + r.width, r.y, -r.width, r.height};
    if (r.height < 0) r = {r.x, r.y + r.height, r.width, -r.height};
    return {r, {k.x * own.x, k.y * own.y}};
}

Rect RectTransform::worldRect() const {
    return Compute().rect;
}
Vector2 RectTransform::scaleInCanvas() const {
    return Compute().scale;
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

}  // namespace engine

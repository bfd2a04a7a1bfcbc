#include "engine/ui/UIDrawList.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
void AddCaret(const InputField& field, double realtime, std::vector<UIDrawItem>& out) {
    // A realtime of 12.3 shows the caret and 12.7 hides it.
    if (!field.isFocused() || std::fmod(realtime, 1.0) >= 0.5) return;
    Ref<Text> text = field.textComponent;
    if (!text || !text->isActiveAndEnabled() || !text->rectTransform()) return;
    Text::Layout layout = text->ComputeLayout();
    Rect box = text->rectTransform()->worldRect();
    FontPtr font = text->usedFont();
    // An empty field has no line height in its layout, so the font supplies one and the caret
    // still shows.
    int size = layout.pixelSize > 0 ? layout.pixelSize : text->fontSize;
    float lineHeight = layout.lineHeight > 0 ? layout.lineHeight : font->LineHeight(size);
    std::string shown = field.displayedText();
    // The caret sits after as many characters as caretPosition() counts.
    size_t chars = static_cast<size_t>(field.caretPosition()), at = 0, seen = 0;
    for (; at < shown.size(); ++at) {
        // UTF-8 continuation bytes are not counted, so the cut never splits a character. In "aéb"
        // with chars 2 the loop stops at byte 3, just before "b". A position past the end leaves
        // the caret after the last character.
        if ((static_cast<unsigned char>(shown[at]) & 0xC0) != 0x80 && seen++ == chars) break;
    }
    float x = layout.lines.empty() ? box.x : layout.lines[0].x;
    // With no lines to follow, the caret stands at the box's left edge, centred vertically.
    float y = layout.lines.empty() ? box.y + (box.height - lineHeight) / 2 : layout.lines[0].y;
    x += font->Width(shown.substr(0, at), size);
    UIDrawItem caret;
    caret.kind = UIDrawItem::Kind::Caret;
    // The width grows with the font but stays at least 2 pixels: size 64 gives 4, size 20 gives 2.
    caret.rect = {x, y, std::max(2.0f, static_cast<float>(size) / 16), lineHeight};
    caret.color = text->color;
    out.push_back(caret);
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    float xMax = std::min(a.xMax(), b.xMax()), yMax = std::min(a.yMax(), b.yMax());
    return {x, y, std::max(0.0f, xMax - x), std::max(0.0f, yMax - y)};
}

// Cuts what a mask hides: a box to its visible part, a picture or text line is marked with the
// clip for the backend; what lies wholly outside is dropped.
void Push(UIDrawItem item, const std::optional<Rect>& clip, std::vector<UIDrawItem>& out) {
    if (clip) {
        Rect seen = Intersect(item.rect, *clip);
        if (seen.width <= 0 || seen.height <= 0) return;
        if (item.kind == UIDrawItem::Kind::Box || item.kind == UIDrawItem::Kind::Caret) {
            item.rect = seen;
        } else if (!(seen == item.rect)) {
            item.clipped = true;
            item.clip = *clip;
        }
    }
    out.push_back(std::move(item));
}

void Walk(Transform& t, double realtime, std::optional<Rect> clip, std::vector<UIDrawItem>& out) {
    GameObject& o = t.gameObject();
    if (!o.activeInHierarchy()) return;
    size_t first = out.size();
    for (auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* image = dynamic_cast<Image*>(c.get())) {
            if (image->color.a <= 0) continue;
            UIDrawItem item;
            item.kind = image->sprite ? UIDrawItem::Kind::Picture : UIDrawItem::Kind::Box;
            item.rect = image->drawRect();
            item.color = image->color;
            item.sprite = image->sprite;
            if (item.rect.width > 0 && item.rect.height > 0) out.push_back(std::move(item));
        } else if (auto* text = dynamic_cast<Text*>(c.get())) {
            Text::Layout layout = text->ComputeLayout();
            for (auto& line : layout.lines) {
                if (line.text.empty()) continue;
                UIDrawItem item;
                item.kind = UIDrawItem::Kind::TextLine;
                item.rect = {line.x, line.y, line.width, layout.lineHeight};
                item.color = text->color;
                item.text = line.text;
                item.font = text->usedFont();
                item.pixelSize = layout.pixelSize;
                out.push_back(std::move(item));
            }
        } else if (auto* field = dynamic_cast<InputField*>(c.get())) {
            AddCaret(*field, realtime, out);
        }
    }
    if (clip) {
        std::vector<UIDrawItem> own(std::make_move_iterator(out.begin() + first),
                                    std::make_move_iterator(out.end()));
        out.resize(first);
        for (auto& item : own)
            Push(std::move(item), clip, out);
    }
    if (auto mask = o.GetComponent<RectMask>(); mask && mask->isActiveAndEnabled())
        if (auto rt = o.GetComponent<RectTransform>())
            clip = clip ? Intersect(*clip, rt->worldRect()) : rt->worldRect();
    for (Transform* child : t.children())
        Walk(*child, realtime, clip, out);
}
}  // namespace

std::vector<UIDrawItem> CollectUIDrawList(double realtime) {
    std::vector<UIDrawItem> out;
    for (auto& canvas : Canvas::All())
        Walk(canvas->transform(), realtime, std::nullopt, out);
    return out;
}

}  // namespace engine

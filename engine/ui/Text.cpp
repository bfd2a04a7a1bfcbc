/*
 * Turns a label's string into positioned lines: ComputeLayout scales the font size to screen
 * pixels, has WrapText cut the string, then aligns the lines within the box. Nothing is cached, so
 * each call measures again from the current box, canvas and text.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

std::vector<std::string> WrapText(const Font& font, const std::string& text, int size,
                                  float maxWidth, bool wrap) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string para =
            text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // A blank paragraph still yields one empty line, so "a\n\nb" gives three lines and keeps
        // its gap.
        if (!wrap || font.Width(para, size) <= maxWidth) {
            out.push_back(para);
        } else {
            std::string line;
            size_t at = 0;
            // The <= lets a trailing space end in an empty last word instead of dropping out of
            // the loop early.
            while (at <= para.size()) {
                size_t sp = para.find(' ', at);
                std::string word =
                    para.substr(at, sp == std::string::npos ? std::string::npos : sp - at);
                std::string candidate = line.empty() ? word : line + " " + word;
                // If five characters fit, "aa bb cc" becomes "aa bb" and "cc". The empty check
                // stops an overlong first word from pushing a blank line before itself.
                if (!line.empty() && font.Width(candidate, size) > maxWidth) {
                    out.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                if (sp == std::string::npos) break;
                at = sp + 1;
            }
            out.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

Text::Layout Text::ComputeLayout() const {
    Layout layout;
    auto rt = rectTransform();
    if (!rt) return layout;
    Rect box = rt->worldRect();
    float factor = 1;
    if (auto c = rt->canvas()) factor = c->scaleFactor();
    Vector2 k = rt->scaleInCanvas();
    // fabs keeps the size positive when the label is mirrored vertically.
    float scaled = static_cast<float>(fontSize) * factor * std::fabs(k.y);
    layout.pixelSize = static_cast<int>(std::lround(scaled));
    // An empty text returns with pixelSize set but lineHeight 0; AddCaret relies on telling these
    // apart.
    if (layout.pixelSize <= 0 || text.empty()) return layout;
    FontPtr f = usedFont();
    layout.lineHeight = f->LineHeight(layout.pixelSize);
    auto lines = WrapText(*f, text, layout.pixelSize, box.width, wrap);
    // Relies on the order of TextAnchor: MiddleRight is 5, so column 2 and row 1.
    int column = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
    int row = static_cast<int>(alignment) / 3;     // 0 upper, 1 middle, 2 lower
    float total = layout.lineHeight * static_cast<float>(lines.size());
    // For a box at y 100, 60 high, with two lines of 20, top is 160, 150 or 140.
    float top = row == 0 ? box.yMax() : row == 1 ? box.y + (box.height + total) / 2 : box.y + total;
    for (size_t i = 0; i < lines.size(); ++i) {
        Line line;
        line.text = lines[i];
        line.width = f->Width(line.text, layout.pixelSize);
        line.x = column == 0   ? box.x
                 : column == 1 ? box.x + (box.width - line.width) / 2
                               : box.xMax() - line.width;
        line.y = top - layout.lineHeight * static_cast<float>(i + 1);
        layout.lines.push_back(std::move(line));
    }
    return layout;
}

}  // namespace engine

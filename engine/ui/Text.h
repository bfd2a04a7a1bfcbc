#pragma once
// A text label laid out in its RectTransform's box: font, pixel size (in reference pixels, scaled
// with the canvas), colour, alignment and wrapping at the box's width.

#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
  public:
    std::string text;
    FontPtr font;  // empty: Font::Default()
    int fontSize = 36;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Breaks lines at spaces to fit the box's width; otherwise only at line breaks.
    bool wrap = true;

    Text() { raycastTarget = false; }

    struct Line {
        std::string text;
        float x = 0, y = 0;  // bottom-left corner of the line, screen pixels
        float width = 0;
    };
    struct Layout {
        std::vector<Line> lines;
        int pixelSize = 0;     // the font size after the canvas's scale
        float lineHeight = 0;  // screen pixels
    };
    // Where each line goes on the screen.
    Layout ComputeLayout() const;
    FontPtr usedFont() const { return font ? font : Font::Default(); }
};

// Breaks text into lines no wider than maxWidth (a word longer than that gets a line of its own).
std::vector<std::string> WrapText(const Font& font, const std::string& text, int size,
                                  float maxWidth, bool wrap);

}  // namespace engine

#pragma once
// What the canvases show this frame, front-most last, in screen pixels from the bottom-left corner:
// boxes, pictures, lines of text and the caret of the focused text field. A window backend draws
// the list as it stands; tests read it to see what is on screen without a window.

#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Font.h"

namespace engine {

struct UIDrawItem {
    enum class Kind { Box, Picture, TextLine, Caret };
    Kind kind = Kind::Box;
    Rect rect;
    Color color;
    SpritePtr sprite;   // Picture
    std::string text;   // TextLine
    FontPtr font;       // TextLine
    int pixelSize = 0;  // TextLine
    // Inside a RectMask: only this part of rect is shown (boxes come already cut to it).
    bool clipped = false;
    Rect clip;
};

// realtime decides the caret's blink (on for the first half of every second of focus).
std::vector<UIDrawItem> CollectUIDrawList(double realtime);

}  // namespace engine

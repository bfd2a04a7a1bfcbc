#pragma once
// How well one colour stands out against another, as the web's accessibility guidelines measure it:
// a ratio from 1 (the same) to 21 (black on white). Letters and words need 4.5, marks that carry
// meaning (hearts, dots, bars) need 3.

#include "engine/math/Vector.h"

namespace engine {

constexpr float kTextContrast = 4.5f;
constexpr float kMarkContrast = 3.0f;

// The near-black that text takes where white would not stand out.
constexpr Color kInk{0.05f, 0.05f, 0.12f, 1};

float RelativeLuminance(Color c);
float ContrastRatio(Color a, Color b);
// `top` drawn with its alpha over an opaque `below`.
Color Over(Color top, Color below);
// White or ink, whichever stands out more on `background`.
Color ReadableOn(Color background);
// `colour` itself when it stands out `ratio` : 1 on `background`, else the same hue made darker
// (on a light background) or lighter (on a dark one) until it does, or as far as it can go.
Color DeepenUntil(Color colour, Color background, float ratio);

}  // namespace engine

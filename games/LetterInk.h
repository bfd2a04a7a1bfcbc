#pragma once
// The colours a game's letters are drawn in. Letters lie on the games' pale sky (or on a button or
// card hardly darker than it), where the phase colours themselves stand out only 1.7 to 3.9 : 1
// and gold 1.1 : 1; a letter keeps its colour's hue, made deep enough to read.

#include "engine/math/Vector.h"

namespace Games {

// The sky behind every game.
inline constexpr engine::Color kSky{0.93f, 0.97f, 1.0f, 1};

// `tint` deepened until letters in it stand out at least 4.5 : 1 on `background`.
engine::Color LetterInk(engine::Color tint, engine::Color background = kSky);

}  // namespace Games

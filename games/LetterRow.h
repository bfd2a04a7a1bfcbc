#pragma once
// The size of a row of letter tiles as Word::FillTransform lays it out (each tile pivoted on its
// left edge, side by side in its parent's units), and shrinking one to fit the circle or card it
// is drawn on: a spelling of three letters ("igh", "a_e") is wider than the one-letter spellings
// those were drawn for.

#include <vector>

#include "engine/core/GameObject.h"

namespace Games {

struct RowExtent {
    float left = 0, right = 0;
    float width() const { return right - left; }
    float centre() const { return (left + right) / 2; }
};

// From the leftmost tile's left edge to the rightmost tile's right edge, in the parent's units.
RowExtent MeasureRow(const std::vector<engine::Ref<engine::GameObject>>& tiles);

// Scales the row about its middle, tiles and gaps alike, so it is at most `width` wide; a row
// that fits is left as it is. Returns the scale used (1 when nothing changed).
float ShrinkRowToWidth(const std::vector<engine::Ref<engine::GameObject>>& tiles, float width);

}  // namespace Games

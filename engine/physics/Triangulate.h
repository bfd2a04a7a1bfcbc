#pragma once
// Cuts a simple polygon (either winding) into triangles by ear clipping. Degenerate corners are
// dropped; an outline that is not a simple polygon yields whatever ears could be found.

#include <array>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

std::vector<std::array<Vector2, 3>> Triangulate(const std::vector<Vector2>& outline);
bool IsConvex(const std::vector<Vector2>& outline);

}  // namespace engine

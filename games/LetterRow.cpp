/*
 * Measures a row from its tiles' left edges and sprite widths, then moves and scales the tiles by
 * one factor so the row keeps its middle.
 */
#include "games/LetterRow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

namespace Games {

namespace {
// The scale's sign is dropped, so a mirrored tile still has a positive width; a tile without a
// sprite counts as 0.
float TileWidth(const engine::GameObject& tile) {
    auto renderer = tile.GetComponent<engine::SpriteRenderer>();
    if (!renderer || !renderer->sprite) return 0;
    return renderer->sprite->sizeInUnits().x * std::fabs(tile.transform().localScale().x);
}
}  // namespace

RowExtent MeasureRow(const std::vector<engine::Ref<engine::GameObject>>& tiles) {
    // The limits start reversed so the first tile replaces both. If no tile does, right stays
    // below left and a zero extent is returned.
    RowExtent row{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    for (auto& tile : tiles) {
        if (!tile) continue;
        float x = tile->transform().localPosition().x;
        row.left = std::min(row.left, x);
        row.right = std::max(row.right, x + TileWidth(*tile));
    }
    if (row.right < row.left) return {};
    return row;
}

float ShrinkRowToWidth(const std::vector<engine::Ref<engine::GameObject>>& tiles, float width) {
    RowExtent row = MeasureRow(tiles);
    if (row.width() <= width || row.width() <= 0 || width <= 0) return 1;
    // A row from 0 to 6 fitted to width 3 gives 0.5 and spans 1.5 to 4.5.
    float k = width / row.width();
    float centre = row.centre();
    for (auto& tile : tiles) {
        if (!tile) continue;
        engine::Transform& t = tile->transform();
        engine::Vector3 p = t.localPosition();
        engine::Vector3 s = t.localScale();
        t.SetLocalPosition({centre + (p.x - centre) * k, p.y, p.z});
        t.SetLocalScale({s.x * k, s.y * k, s.z});
    }
    return k;
}

}  // namespace Games

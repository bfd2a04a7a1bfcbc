#include "games/matchingpictures/MatchableWord.h"

#include <algorithm>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "games/AnswerMarks.h"
#include "games/DragAndDropBehaviour.h"
#include "games/matchingpictures/MatchablePicture.h"

namespace Games::MatchingPictures {

namespace {
// Tiles hang half a unit below the word's own position.
constexpr float kTileDrop = 0.5f;
// Keep equal to the order MakeWordObject gives the word's own renderer, which claims touches on
// behalf of the tiles.
constexpr int kTileOrder = 10;
// A finger is wider than a letter's ink: the word can be picked up a little outside its tiles.
constexpr float kTouchMargin = 0.3f;
}  // namespace

void MatchableWord::Awake() {
    dragAndDrop_ = gameObject().AddComponent<DragAndDropBehaviour>();
    Origin = transform().localPosition();
    Parent = transform().parent() ? transform().parent()->gameObjectRef()
                                  : engine::Ref<engine::GameObject>();
}

void MatchableWord::SetWord(WordPtr word) {
    Word = std::move(word);
    for (auto& tile : Letters)
        if (tile) engine::DestroyImmediate(tile);
    Letters.clear();
    if (!Word) return;
    Letters = Word->FillTransform(gameObjectRef(), LayoutColor(), false, false);
    for (auto& tile : Letters) {
        engine::Vector3 p = tile->transform().localPosition();
        tile->transform().SetLocalPosition({p.x, p.y - kTileDrop, p.z});
        if (auto renderer = tile->GetComponent<engine::SpriteRenderer>())
            renderer->sortingOrder = kTileOrder;
    }
    FitCollider();
}

void MatchableWord::FitCollider() {
    auto box = GetComponent<engine::BoxCollider2D>();
    if (!box || Letters.empty()) return;
    // Each edge starts at the opposite extreme, so the first tile with a sprite replaces all four.
    float left = std::numeric_limits<float>::max();
    float right = std::numeric_limits<float>::lowest();
    float bottom = left;
    float top = right;
    for (auto& tile : Letters) {
        auto renderer = tile->GetComponent<engine::SpriteRenderer>();
        if (!renderer || !renderer->sprite) continue;
        engine::Vector2 size = renderer->sprite->sizeInUnits();
        engine::Vector2 pivot = renderer->sprite->pivot;
        engine::Vector3 p = tile->transform().localPosition();
        // A tile's edges follow from its pivot: at x 2, 1 unit wide with pivot 0.5, it reaches
        // from 1.5 to 2.5.
        left = std::min(left, p.x - pivot.x * size.x);
        right = std::max(right, p.x + (1 - pivot.x) * size.x);
        bottom = std::min(bottom, p.y - pivot.y * size.y);
        top = std::max(top, p.y + (1 - pivot.y) * size.y);
    }
    // No tile had a sprite, so the edges still hold their starting values and the box keeps its
    // former size.
    if (left > right) return;
    // The margin counts on both sides: tiles from 0 to 2 give a box 2.6 wide, centred on 1.
    box->size = {right - left + 2 * kTouchMargin, top - bottom + 2 * kTouchMargin};
    box->offset = {(left + right) / 2, (bottom + top) / 2};
}

void MatchableWord::Reset(const engine::Ref<MatchableWord>& word) {
    if (!word) return;
    word->Word.reset();
    for (auto& tile : word->Letters)
        if (tile) engine::DestroyImmediate(tile);
    word->Letters.clear();
    word->Frozen = false;
}

void MatchableWord::Return() {
    // The parent comes first, because Origin is a position within Parent and a matched word has
    // been moved under the picture's parent. An empty Parent puts the word back at the root.
    transform().SetParent(Parent ? &Parent->transform() : nullptr, true);
    transform().SetLocalPosition(Origin);
    setLocked(false);
}

void MatchableWord::Highlight(engine::Color color) {
    // Keeps the gold of a match while the picture's FixedUpdate goes on tinting the words that
    // touch it.
    if (Frozen) return;
    for (auto& tile : Letters) {
        if (!tile) continue;
        if (auto renderer = tile->GetComponent<engine::SpriteRenderer>()) renderer->color = color;
    }
}

void MatchableWord::Freeze() {
    // Frozen outlasts the lock: setLocked(false) lets the word be dragged again, but only Reset
    // lets it be checked and tinted again.
    Frozen = true;
    setLocked(true);
}

void MatchableWord::setLocked(bool val) {
    if (dragAndDrop_) dragAndDrop_->Locked = val;
}

void MatchableWord::OnTriggerEnter2D(engine::Ref<engine::Collider2D> other) {
    if (!other) return;
    Colliders.emplace(other->serial(), other);
}

void MatchableWord::OnTriggerExit2D(engine::Ref<engine::Collider2D> other) {
    if (!other) return;
    Colliders.erase(other->serial());
}

void MatchableWord::OnMouseUp() {
    OnDrop();
    if (!dragAndDrop_) return;
    // Touching other words does not count: only pictures take a drop. A word that lies across two
    // pictures is checked by the nearer one alone, so one drop is never both right and wrong.
    engine::Ref<MatchablePicture> target;
    float nearest = std::numeric_limits<float>::max();
    engine::Vector3 here = transform().position();
    for (auto& [id, collider] : Colliders) {
        if (!collider) continue;
        auto picture = collider->GetComponent<MatchablePicture>();
        if (!picture) continue;
        float d = engine::Vector3::Distance(picture->transform().position(), here);
        if (d < nearest) {
            nearest = d;
            target = picture;
        }
    }
    if (Frozen || !target) {
        dragAndDrop_->ReturnToOrigin();
        return;
    }
    if (!target->Place()) {
        // A cross where it was dropped, as it glides back.
        if (auto marks = Games::AnswerMarks::Of(gameObject())) marks->Cross(gameObjectRef());
        dragAndDrop_->ReturnToOrigin();
        return;
    }
    // The word now sits below the picture, in front of it like the words still in play.
    float z = transform().localPosition().z;
    transform().SetParent(target->transform().parentPtr(), true);
    engine::Vector3 at = target->transform().localPosition() + PlacedOffset();
    transform().SetLocalPosition({at.x, at.y, z});
}

}  // namespace Games::MatchingPictures

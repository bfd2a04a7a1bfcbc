#pragma once
// A written word that the child drags onto a picture: its letter tiles, the colliders touching it,
// and what happens when the finger lets go. The dragging itself is done by a DragAndDropBehaviour
// that the word adds to its own object.
//
// Matching pictures and picture matching each derive their own DraggableWord from this: the games
// differ only in the colour their words are laid out in and in how far below a picture a matched
// word settles.

#include <cstdint>
#include <map>
#include <vector>

#include "content/Word.h"
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {
class Collider2D;
}

namespace Games {
class DragAndDropBehaviour;
}

namespace Games::MatchingPictures {

class MatchablePicture;

class MatchableWord : public engine::Component {
  public:
    WordPtr Word;
    std::vector<engine::Ref<engine::GameObject>> Letters;
    // Matched: keeps its colour and is never checked again.
    bool Frozen = false;
    // Every collider touching the word now, by the collider's identity.
    std::map<std::uint64_t, engine::Ref<engine::Collider2D>> Colliders;
    // Where the word stood within Parent when it was created.
    engine::Vector3 Origin;
    engine::Ref<engine::GameObject> Parent;

    // Lays the word out in the game's word colour, a little below the object's own position.
    void SetWord(WordPtr word);
    // No word, no tiles, not frozen. Position, parent and lock come back with Return().
    static void Reset(const engine::Ref<MatchableWord>& word);
    // Back to where it was created and draggable again.
    void Return();
    // Tints every tile, unless frozen.
    void Highlight(engine::Color color);
    void Freeze();
    void setLocked(bool val);
    engine::Ref<DragAndDropBehaviour> DragAndDrop() const { return dragAndDrop_; }

  protected:
    // The colour the game lays its words out in.
    virtual engine::Color LayoutColor() const = 0;
    // Where a matched word settles, from the picture's local position.
    virtual engine::Vector3 PlacedOffset() const = 0;
    // Runs first when a touch on the word is lifted.
    virtual void OnDrop() {}

    void Awake() override;
    void OnTriggerEnter2D(engine::Ref<engine::Collider2D> other) override;
    void OnTriggerExit2D(engine::Ref<engine::Collider2D> other) override;
    void OnMouseUp() override;

  private:
    // Sizes the word's collider to its tiles, so the whole word is what the finger picks up.
    void FitCollider();
    engine::Ref<DragAndDropBehaviour> dragAndDrop_;
};

}  // namespace Games::MatchingPictures

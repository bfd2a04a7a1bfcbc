#pragma once
// One tile of how letters work: a sound's spelling on a card that the child drags onto the letters
// that spell it. While it is held, the letters it covers light up; let go over exactly its letters
// it is placed, otherwise it glides back.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "content/Word.h"
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {
class BoxCollider2D;
class Collider2D;
class SpriteRenderer;
}  // namespace engine

namespace Games {
class DragAndDropBehaviour;
}

namespace Games::HowLettersWork {

class HowLettersWorkGame;

class DraggableSound : public engine::Component {
  public:
    // The colour of every tile's letters: the engine's pure blue until the first Begin.
    static inline engine::Color color{0, 0, 1, 1};
    static constexpr float kColliderFactor = 0.4142857f;
    static constexpr float kRestSize = 2;
    // The card's drawn part as a share of its picture, and the room it leaves beside a spelling.
    static constexpr float kCardInkShare = 0.92f;
    static constexpr float kCardMargin = 0.15f;

    WordPtr Word;
    std::vector<engine::Ref<engine::GameObject>> Letters;
    std::string soundAudio;
    // The word's letter tiles the tile overlaps now, by collider.
    std::map<uint64_t, engine::Ref<engine::Collider2D>> Colliders;
    engine::Ref<HowLettersWorkGame> game;
    // Where the spelling's letters are laid out (a child, so the card is not moved by the layout).
    engine::Ref<engine::GameObject> Spelling;
    // The card behind the spelling; shown only while the tile has a spelling.
    engine::Ref<engine::SpriteRenderer> Card;
    // World units per second of the glide back; slow enough for a child to see the tile go home.
    float GlideSpeed = 20;

    const WordPtr& word() const { return Word; }
    void SetWord(WordPtr word, const std::string& soundAudio);
    // Puts the tile away: no letters, no card.
    void ClearWord();
    // Widens the card so the whole spelling lies on it.
    void FitCardToSpelling();
    void showSelection();

    // The covered letters in reading order, and their names joined.
    std::vector<engine::Ref<engine::Collider2D>> SortedColliders() const;
    static std::string CoveredText(const std::vector<engine::Ref<engine::Collider2D>>& sorted);
    // What the covered text must be for a drop to be right (the inner letter of a split spelling
    // is free, or already placed).
    std::string ExpectedText(const std::string& covered) const;

  protected:
    void Awake() override;
    void Start() override;
    void OnMouseDown() override;
    void OnMouseUp() override;
    void OnTriggerEnter2D(engine::Ref<engine::Collider2D> other) override;
    void OnTriggerExit2D(engine::Ref<engine::Collider2D> other) override;

  private:
    void PlayOwnSound() const;
    // The letter of a split spelling that the tile leaves alone, among these sorted letters.
    bool KeepsColour(size_t index, size_t count) const;
    void SetColliderSize(engine::Vector2 size);
    engine::Ref<engine::BoxCollider2D> box_;
    engine::Ref<DragAndDropBehaviour> drag_;
};

}  // namespace Games::HowLettersWork

#pragma once
// The word of alien words that the child drags: one object that shows each of the game's words in
// turn. Let go over the mascot's mouth or over the book it is eaten, filed, or sent back, and the
// game is told; while it is dragged down towards the mascot it shrinks along its scale curve.

#include <vector>

#include "content/Word.h"
#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/render/AnimationCurve.h"
#include "games/DragAndDropBehaviour.h"

namespace engine {
class Animator;
class BoxCollider2D;
class Collider2D;
}  // namespace engine

namespace Games::AlienWords {

class AlienWordsGame;

class AlienWordsWord : public DragAndDropBehaviour {
  public:
    // A little taller than the letters (two units) and never narrower than it is tall: at 1.5
    // the part a finger could take was 6 mm tall on a phone, shorter than the word it moves.
    static constexpr float kColliderHeight = 2.5f;

    WordPtr Word;
    engine::Ref<engine::BoxCollider2D> Collider;
    engine::Vector3 WorldOrigin;
    engine::Vector3 OriginScale{1, 1, 1};
    float StartDistanceToZibbo = 0;
    engine::Ref<engine::Animator> Zibbo;
    engine::Ref<engine::Animator> Book;
    bool TouchingBook = false;
    bool TouchingZibbo = false;
    bool Hidden = false;
    std::vector<engine::Ref<engine::GameObject>> Letters;
    engine::Ref<AlienWordsGame> Game;
    engine::AnimationCurve ScaleCurve;

    // Takes the mascot: its body's collider is switched off so only its mouth takes words, and
    // the distance to it is measured once.
    void SetZibbo(const engine::Ref<engine::Animator>& zibbo);
    void SetBook(const engine::Ref<engine::Animator>& book) { Book = book; }
    void SetGame(const engine::Ref<AlienWordsGame>& game) { Game = game; }
    void SetWord(const WordPtr& word);
    // Removes the word and puts the object back where it started.
    void Reset();
    void OnRelease() override;
    const std::vector<engine::Ref<engine::GameObject>>& getLetter() const { return Letters; }
    void setLocked(bool val) { Locked = val; }

  protected:
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Ref<engine::Collider2D> other) override;
    void OnTriggerExit2D(engine::Ref<engine::Collider2D> other) override;

  private:
    bool IsMascot(const engine::Ref<engine::Collider2D>& other) const;
    bool IsBook(const engine::Ref<engine::Collider2D>& other) const;
    void SetScale(float s);
};

}  // namespace Games::AlienWords

#pragma once
// A picture that words are dropped on (it is not dragged itself). It keeps the words touching it,
// tints the nearest of them grey as a hint, and checks a dropped word against its own.
//
// Matching pictures and picture matching each derive their own DraggablePicture from this, which
// knows its game and passes the picture's messages ("Win", "Fail") on to it.

#include <cstdint>
#include <map>
#include <string>

#include "content/Word.h"
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {
class Collider2D;
class SpriteRenderer;
}  // namespace engine

namespace Games::MatchingPictures {

class MatchableWord;

class MatchablePicture : public engine::Component {
  public:
    // The hint tint of the nearest word: darker than PhaseColor::gray.
    static constexpr engine::Color kHintGrey{0.5f, 0.5f, 0.5f, 1};

    WordPtr Word;
    engine::Ref<engine::SpriteRenderer> Sprite;
    // The world position the picture had when it was created.
    engine::Vector3 Origin;
    // Words touching the picture now, by the identity of the word's collider.
    std::map<std::uint64_t, engine::Ref<MatchableWord>> CollidedTargets;
    // The longer side of a shown picture, in the game's units; pictures come in many sizes.
    float PictureSize = 6;

    // Clears the picture: no word, no picture, back at Origin, open for drops again.
    static void Reset(const engine::Ref<MatchablePicture>& Picture);
    void SetWord(WordPtr word);
    // The check of a drop: true for a right match.
    bool Place();
    // The recorded word nearest the picture, or empty.
    engine::Ref<MatchableWord> ClosestCollider() const;
    // Passes "Win" or "Fail" on to the game, with the text of the picture's word and the word
    // that was checked.
    virtual void Notify(const std::string& message, const std::string& picture,
                        const WordPtr& word) = 0;

  protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Ref<engine::Collider2D> other) override;
    void OnTriggerExit2D(engine::Ref<engine::Collider2D> other) override;
};

// The phase colour of the sequence, read when it is needed.
engine::Color PhaseWordColor();

}  // namespace Games::MatchingPictures

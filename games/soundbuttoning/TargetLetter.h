#pragma once
// One letter of the word being sound-buttoned, as a target for the buttons: a trigger box over the
// lower half of the letter, lit in the phase colour while a button picks it and for good once its
// sound has been found.

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {
class BoxCollider2D;
class Rigidbody2D;
}  // namespace engine

namespace Games::SoundButtoning {

class TargetLetter : public engine::Component {
  public:
    static constexpr const char* TagName = "SoundButtonTarget";

    // Set by a button while it picks this letter.
    bool Highlight = false;
    // The letter's sound has been found; never cleared (the letter goes with the word).
    bool Completed = false;
    engine::Color HighlightColor;
    engine::Color CompleteColor;
    // The letter shows the highlight or the complete colour.
    bool Highlighted = false;
    engine::Color OriginColor;
    engine::Ref<engine::BoxCollider2D> Collider;
    engine::Ref<engine::Rigidbody2D> RigidBody;
    // Position in the word, from 0.
    int Sort = 0;
    char Letter = 0;

    // "<TargetLetter> (s) /Sort: 0"
    std::string ToString() const;

  protected:
    void Awake() override;
    void FixedUpdate() override;

  private:
    void Show(engine::Color color);
};

}  // namespace Games::SoundButtoning

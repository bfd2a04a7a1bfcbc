#pragma once
// One spelling button of hangman, made from a template. The child drags it onto the blank; when it
// is let go over the blank the game decides: a right spelling is sent away, anything else glides
// back.

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Collider2D;
class SpriteRenderer;
}  // namespace engine

namespace Games {
class DragAndDropBehaviour;
}

namespace Games::Hangman {

class HangmanGame;

class Distractor : public engine::Component {
  public:
    std::string Sound;
    bool Touching = false;
    engine::Ref<HangmanGame> game;
    engine::Ref<DragAndDropBehaviour> DragAndDrop;
    engine::Ref<engine::Collider2D> Collider;
    // Tinted with the phase colour when the button starts.
    std::vector<engine::Ref<engine::SpriteRenderer>> AllSprites;
    // One to three sprites that show the spelling's characters.
    std::vector<engine::Ref<engine::SpriteRenderer>> LetterSprites;

    const std::string& sound() const { return Sound; }
    void setSound(const std::string& value) {
        Sound = value;
        InitSound();
    }
    void InitSound();

  protected:
    void Start() override;
    void OnMouseUp() override;
    void OnTriggerEnter2D(engine::Ref<engine::Collider2D> other) override;
    void OnTriggerExit2D(engine::Ref<engine::Collider2D> other) override;

  private:
    // Blanks under the button now: it may cover two letters of one sound at once.
    int blanksTouched_ = 0;
};

}  // namespace Games::Hangman

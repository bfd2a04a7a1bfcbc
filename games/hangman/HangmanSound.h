#pragma once
// A blanked letter of the hangman word. While a spelling button overlaps any blank of the same
// sound, every letter of that sound lights up gold; once the blank has been filled it stays as
// filled.

#include "content/WordSound.h"
#include "engine/core/Component.h"

namespace Games::Hangman {

class HangmanSound : public engine::Component {
  public:
    SoundPtr Sound;
    // Set when the right spelling has been written into the blank.
    bool Filled = false;

    // Colliders overlapping this tile now.
    int Contacts() const { return contacts_; }

    // Dark enough to be seen on the sky (3:1); at a tenth of black a child could not find it.
    static constexpr engine::Color kBlankColor{0.1f, 0.1f, 0.1f, 0.5f};

  protected:
    void Start() override;
    void OnTriggerEnter2D(engine::Ref<engine::Collider2D> other) override;
    void OnTriggerExit2D(engine::Ref<engine::Collider2D> other) override;

  private:
    void Recolour();
    int contacts_ = 0;
};

}  // namespace Games::Hangman

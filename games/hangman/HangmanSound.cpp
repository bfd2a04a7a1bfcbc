#include "games/hangman/HangmanSound.h"

#include "content/PhaseColor.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "games/LetterInk.h"

namespace Games::Hangman {

void HangmanSound::Start() {
    if (!GetComponent<engine::BoxCollider2D>()) gameObject().AddComponent<engine::BoxCollider2D>();
    if (auto renderer = GetComponent<engine::SpriteRenderer>()) renderer->sortingOrder = 1;
}

void HangmanSound::OnTriggerEnter2D(engine::Ref<engine::Collider2D> other) {
    (void)other;
    ++contacts_;
    Recolour();
}

void HangmanSound::OnTriggerExit2D(engine::Ref<engine::Collider2D> other) {
    (void)other;
    if (contacts_ > 0) --contacts_;
    Recolour();
}

// A button over two blanks of one sound leaves the first while still on the second; the sound
// stays lit until no blank of it is covered any more.
void HangmanSound::Recolour() {
    if (!Sound || Filled) return;
    bool covered = false;
    for (const LetterPtr& letter : Sound->Letters) {
        if (!letter->gameObject) continue;
        if (auto blank = letter->gameObject->GetComponent<HangmanSound>())
            if (blank->contacts_ > 0) covered = true;
    }
    Sound->Highlight(covered ? LetterInk(PhaseColor::gold) : kBlankColor);
}

}  // namespace Games::Hangman

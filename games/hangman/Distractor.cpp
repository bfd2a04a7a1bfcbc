#include "games/hangman/Distractor.h"

#include "content/PhaseColor.h"
#include "engine/core/Debug.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Contrast.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "games/AnswerMarks.h"
#include "games/DragAndDropBehaviour.h"
#include "games/GamesMasterController.h"
#include "games/LetterInk.h"
#include "games/hangman/HangmanGame.h"
#include "games/hangman/HangmanSound.h"

namespace Games::Hangman {

namespace {
constexpr int kLetterOrder = 100;
constexpr int kBackgroundOrder = 2;
// How much of the phase colour the button's face shows (its picture's fill opacity).
constexpr float kFaceFill = 0.16f;

engine::SpritePtr LetterSprite(char c) {
    return engine::Resources::Load<engine::Sprite>("WordComponents/" + std::string(1, c));
}
}  // namespace

void Distractor::InitSound() {
    if (!Collider) {
        Collider = GetComponent<engine::Collider2D>();
        if (Collider) Collider->isTrigger = true;
    }
    gameObject().SetName(Sound);
    if (Sound.empty() || LetterSprites.size() < Sound.size()) {
        engine::Debug::LogError("Hangman: the button for \"" + Sound + "\" cannot show it");
        return;
    }
    LetterSprites[0]->sprite = LetterSprite(Sound[0]);
    if (Sound.size() == 2) LetterSprites[1]->sprite = LetterSprite(Sound[1]);
    if (Sound.size() == 3) {
        // A split spelling is written as the curriculum writes it, "a_e".
        LetterSprites[1]->sprite = LetterSprite(Sound[1]);
        LetterSprites[2]->sprite = LetterSprite(Sound[2]);
    }
    for (auto& letter : LetterSprites)
        if (letter) letter->sortingOrder = kLetterOrder;
}

void Distractor::Start() {
    DragAndDrop = gameObject().AddComponent<DragAndDropBehaviour>();
    auto body = gameObject().AddComponent<engine::Rigidbody2D>();
    body->constraints = engine::RigidbodyConstraints2D::FreezeAll;
    engine::Color phase = PhaseColor::factory(GamesMasterController::Phase);
    for (auto& sprite : AllSprites) {
        if (!sprite) continue;
        sprite->color = phase;
        sprite->sortingOrder = kBackgroundOrder;
    }
    // White letters vanish on the pale tinted background; in the phase colour, deepened to read
    // on it, they look like the word's own letters.
    engine::Color face = engine::Over({phase.r, phase.g, phase.b, kFaceFill}, kSky);
    for (auto& letter : LetterSprites)
        if (letter) letter->color = LetterInk(phase, face);
    if (auto own = GetComponent<engine::SpriteRenderer>()) {
        own->color = phase;
        own->sortingOrder = kLetterOrder;
    }
}

void Distractor::OnMouseUp() {
    if (!DragAndDrop) return;
    if (Touching && game && game->notify(Sound)) {
        engine::Debug::LogDebug("flying away");
        DragAndDrop->FlyAway();
        // Its letters now stand in the blank; the button itself is done.
        gameObject().SetActive(false);
        return;
    }
    // Dropped on the blank and wrong: a cross where it was dropped as it glides back.
    if (Touching && game) game->Marks()->Cross(gameObjectRef());
    DragAndDrop->ReturnToOrigin();
}

void Distractor::OnTriggerEnter2D(engine::Ref<engine::Collider2D> other) {
    if (!other || !other->GetComponent<HangmanSound>()) return;
    ++blanksTouched_;
    Touching = true;
}

void Distractor::OnTriggerExit2D(engine::Ref<engine::Collider2D> other) {
    if (!other || !other->GetComponent<HangmanSound>()) return;
    if (blanksTouched_ > 0) --blanksTouched_;
    Touching = blanksTouched_ > 0;
}

}  // namespace Games::Hangman

#include "games/alienwords/AlienWordsWord.h"

#include <algorithm>

#include "content/PhaseColor.h"
#include "content/Utf16Text.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "games/AnswerMarks.h"
#include "games/GamesMasterController.h"
#include "games/LetterInk.h"
#include "games/alienwords/AlienWordsGame.h"
#include "games/session/Attempt.h"

namespace Games::AlienWords {

using engine::Vector3;

void AlienWordsWord::Start() {
    Origin = transform().localPosition();
    WorldOrigin = transform().position();
    OriginScale = transform().localScale();
    Collider = GetComponent<engine::BoxCollider2D>();
}

void AlienWordsWord::SetZibbo(const engine::Ref<engine::Animator>& zibbo) {
    Zibbo = zibbo;
    if (!Zibbo) return;
    if (auto body = Zibbo->GetComponent<engine::PolygonCollider2D>()) body->SetEnabled(false);
    // Measured only while still unset, so a later round keeps the first distance even if the word
    // is elsewhere by then.
    if (StartDistanceToZibbo <= 0)
        StartDistanceToZibbo =
            Vector3::Distance(transform().position(), Zibbo->transform().position());
}

void AlienWordsWord::SetWord(const WordPtr& word) {
    TouchingBook = false;
    TouchingZibbo = false;
    for (auto& letter : Letters)
        if (letter) engine::DestroyImmediate(letter);
    Letters = word->FillTransform(
        gameObjectRef(), LetterInk(PhaseColor::factory(GamesMasterController::Phase)), false);
    engine::Debug::LogDebug(word->word + " " + std::to_string(Letters.size()) + " " +
                            std::to_string(word->Sounds.size()));
    Word = word;
    Hidden = false;
    if (Collider)
        Collider->size = {std::max(static_cast<float>(ToUtf16(word->word).size()), kColliderHeight),
                          kColliderHeight};
}

void AlienWordsWord::Reset() {
    for (auto& letter : Letters)
        if (letter) engine::DestroyImmediate(letter);
    Letters.clear();
    transform().SetPosition(WorldOrigin);
    transform().SetLocalScale(OriginScale);
    // Leftover speed or spin would carry the next word away from its start.
    if (auto body = GetComponent<engine::Rigidbody2D>()) {
        body->velocity = {0, 0};
        body->angularVelocity = 0;
        body->rotation = 0;
    }
    transform().SetLocalRotation(0);
}

void AlienWordsWord::SetScale(float s) {
    // Flat on the screen: the depth keeps its own scale so the picture never collapses.
    transform().SetLocalScale({s, s, 1});
}

void AlienWordsWord::FixedUpdate() {
    // An eaten word has been scaled to zero, and the code below would make it visible again on the
    // next physics step.
    if (Hidden) return;
    // Local height tells whether the word is below its start, while world distance drives the
    // curve. Halfway to the mascot, a linear curve from 1.2 to 0.72 gives 0.96.
    if (Touching && transform().localPosition().y < Origin.y && StartDistanceToZibbo > 0) {
        float travelled = Vector3::Distance(WorldOrigin, transform().position());
        SetScale(ScaleCurve.Evaluate(travelled / StartDistanceToZibbo));
    } else {
        SetScale(ScaleCurve.length() > 0 ? ScaleCurve[0].value : OriginScale.x);
    }
}

// Compares objects, not colliders, so any collider on the mascot counts as its mouth; that is why
// SetZibbo switches the body's off.
bool AlienWordsWord::IsMascot(const engine::Ref<engine::Collider2D>& other) const {
    return other && Zibbo && &other->gameObject() == &Zibbo->gameObject();
}

bool AlienWordsWord::IsBook(const engine::Ref<engine::Collider2D>& other) const {
    return other && Book && &other->gameObject() == &Book->gameObject();
}

void AlienWordsWord::OnTriggerEnter2D(engine::Ref<engine::Collider2D> other) {
    if (IsMascot(other)) {
        Zibbo->SetTrigger("AwaitFood");
        TouchingZibbo = true;
    }
    if (IsBook(other)) {
        TouchingBook = true;
        Book->SetTrigger("Open");
    }
}

void AlienWordsWord::OnTriggerExit2D(engine::Ref<engine::Collider2D> other) {
    if (IsMascot(other)) {
        TouchingZibbo = false;
        Zibbo->SetTrigger("CloseMouth");
    }
    if (IsBook(other)) {
        TouchingBook = false;
        Book->SetTrigger("Close");
    }
}

void AlienWordsWord::OnRelease() {
    // An eaten or filed word is done with: touching it again while it is sounded out reports
    // nothing.
    if (!Word || Hidden) return;
    bool right;
    if (TouchingZibbo && Word->isAlien) {
        Hidden = true;
        transform().SetLocalScale({0, 0, 1});
        if (Zibbo) Zibbo->SetTrigger("Chomp");
        right = true;
    } else if (TouchingBook && !Word->isAlien) {
        Hidden = true;
        transform().SetPosition(WorldOrigin);
        transform().SetLocalScale(OriginScale);
        if (Book) Book->SetTrigger("EatWord");
        right = true;
    } else if (TouchingZibbo || TouchingBook) {
        // Crossed where it was fed before it glides back.
        if (auto marks = AnswerMarks::Of(gameObject())) marks->Cross(gameObjectRef());
        ReturnToOrigin();
        right = false;
    } else {
        ReturnToOrigin();
        return;
    }
    Session::Attempt attempt;
    attempt.Success = right;
    // Which word it was, whether it was made up, and where the child put it.
    attempt.MetaData["word"] = Word->word;
    attempt.MetaData["alien"] = Word->isAlien ? "true" : "false";
    attempt.MetaData["chosen"] = TouchingZibbo ? "alien" : "book";
    if (Game) Game->Attempt(attempt);
}

}  // namespace Games::AlienWords

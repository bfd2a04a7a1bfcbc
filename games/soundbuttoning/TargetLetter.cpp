#include "games/soundbuttoning/TargetLetter.h"

#include "content/PhaseColor.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "games/GamesMasterController.h"
#include "games/LetterInk.h"

namespace Games::SoundButtoning {

namespace {
// The box runs from the letter's own position down one unit: the lower half of the tile, where a
// button held under the letters reaches it.
constexpr float kBoxHeight = 1;
constexpr float kBoxOffsetY = -0.5f;
}  // namespace

std::string TargetLetter::ToString() const {
    return "<TargetLetter> (" + std::string(1, Letter) + ") /Sort: " + std::to_string(Sort);
}

void TargetLetter::Awake() {
    engine::Color phase = LetterInk(PhaseColor::factory(GamesMasterController::Phase));
    HighlightColor = phase;
    CompleteColor = phase;

    // Fitted to the letter's picture on creation, which gives the width and the horizontal offset.
    Collider = gameObject().AddComponent<engine::BoxCollider2D>();
    Collider->size.y = kBoxHeight;
    Collider->offset.y = kBoxOffsetY;
    Collider->isTrigger = true;

    if (auto renderer = GetComponent<engine::SpriteRenderer>()) OriginColor = renderer->color;

    // A body that never moves, so that the boxes take part in contacts with the buttons.
    RigidBody = gameObject().AddComponent<engine::Rigidbody2D>();
    RigidBody->gravityScale = 0;
    RigidBody->mass = 0;
    RigidBody->constraints = engine::RigidbodyConstraints2D::FreezeAll;

    gameObject().SetTag(TagName);
}

void TargetLetter::FixedUpdate() {
    if (Highlight && !Highlighted && !Completed) {
        Show(HighlightColor);
        Highlighted = true;
    } else if (!Highlight && Highlighted && !Completed) {
        Show(OriginColor);
        Highlighted = false;
    }
    if (Completed && !Highlighted) {
        Highlighted = true;
        Show(CompleteColor);
    }
}

void TargetLetter::Show(engine::Color color) {
    if (auto renderer = GetComponent<engine::SpriteRenderer>()) renderer->color = color;
}

}  // namespace Games::SoundButtoning

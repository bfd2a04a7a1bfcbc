#include "games/findthesound/SelectableSound.h"

#include <cmath>

#include "content/PhaseColor.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Contrast.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "games/AnswerMarks.h"
#include "games/LetterRow.h"
#include "games/findthesound/FindTheSoundGame.h"

namespace Games::FindTheSound {

namespace {
constexpr float kFadeStep = 0.05f;
// The widest row of letters that stays inside the circle, tall letters at its ends included, as
// a share of the circle's width.
constexpr float kRowShareOfCircle = 0.7f;
}  // namespace

void SelectableSound::SetWord(WordPtr word, bool correct) {
    Word = std::move(word);
    for (auto& letter : Letters)
        engine::DestroyImmediate(letter);
    Letters.clear();
    // A fade left running from the last deal would paint the new spelling gold.
    AnimateColor = false;
    AnimateTime = 0;
    wrongAnswerEnds = -1;
    if (restScale.x == 0) restScale = transform().localScale();
    transform().SetLocalScale(restScale);

    auto background = gameObject().GetComponentInChildren<engine::SpriteRenderer>(true);
    if (!background)
        throw engine::NullReference("The choice \"" + name() + "\" has no background sprite");
    background->sprite = engine::Resources::Load<engine::Sprite>("LetterBoxes/O-3");
    background->color = color;
    background->transform().SetLocalScale({1.2f, 1.2f, 0});

    // The layout re-centres every child of the choice; the background must stay where it is.
    engine::Transform& circle = background->transform();
    circle.SetParent(static_cast<engine::Transform*>(nullptr), true);
    // The letters take the ink that reads on the circle: in the circle's own colour only their
    // outline would show.
    Letters = Word->FillTransform(gameObjectRef(), engine::ReadableOn(color), false);
    circle.SetParent(&transform(), true);
    // The letters and the circle are both in the choice's own units.
    float across = background->sprite
                       ? background->sprite->sizeInUnits().x * std::fabs(circle.localScale().x)
                       : 0;
    ShrinkRowToWidth(Letters, kRowShareOfCircle * across);

    isCorrect = correct;
    interactable = true;
    if (!Letters.empty())
        if (auto first = Letters.front()->GetComponent<engine::SpriteRenderer>())
            InitalColor = first->color;
}

void SelectableSound::OnMouseUp() {
    if (!interactable) return;
    if (!game) {
        engine::Debug::LogError("The choice \"" + name() + "\" belongs to no game");
        return;
    }
    // Wrap the owning game's Notify with the choice's own state change first, so that a second
    // tap in the same frame cannot count the same right choice twice.
    if (isCorrect) {
        interactable = false;
        AnimateColor = true;
        AnimateTime = 0;
        game->Marks()->Right(gameObjectRef());
        game->Notify("Win", Word);
    } else {
        double now = engine::Time::timeAsDouble();
        if (now < wrongAnswerEnds) {
            engine::Debug::LogDebug("Find the sound: a repeat tap on \"" +
                                    (Word ? Word->word : std::string()) +
                                    "\" while its answer sounds is the same tap");
            return;
        }
        wrongAnswerEnds = now + game->WrongAnswerLength(Word);
        game->Marks()->Wrong(gameObjectRef());
        game->Notify("Fail", Word);
    }
}

void SelectableSound::Update() {
    if (!AnimateColor) return;
    AnimateTime += kFadeStep;
    // The circle turns gold and the letters the ink that reads on gold. The blend's last step
    // lands a rounding error short; the fade ends on the colours themselves.
    auto towards = [&](engine::Color from, engine::Color to) {
        return AnimateTime >= 1 ? to : engine::Color::Lerp(from, to, AnimateTime);
    };
    engine::Color letters = towards(InitalColor, engine::ReadableOn(PhaseColor::gold));
    engine::Color circle = towards(color, PhaseColor::gold);
    for (auto& renderer : gameObject().GetComponentsInChildren<engine::SpriteRenderer>())
        renderer->color = renderer->gameObject().name() == "sound-circ" ? circle : letters;
    if (restScale.x != 0)
        transform().SetLocalScale(restScale *
                                  (1 + (kFoundGrowth - 1) * std::min(AnimateTime, 1.0f)));
    if (AnimateTime > 1) AnimateColor = false;
}

}  // namespace Games::FindTheSound

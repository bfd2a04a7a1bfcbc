#include "games/findthesound/SelectableSound.h"

#include "content/PhaseColor.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "games/findthesound/FindTheSoundGame.h"

namespace Games::FindTheSound {

namespace {
constexpr float kFadeStep = 0.05f;
}  // namespace

void SelectableSound::SetWord(WordPtr word, bool correct) {
    Word = std::move(word);
    for (auto& letter : Letters)
        engine::DestroyImmediate(letter);
    Letters.clear();
    // A fade left running from the last deal would paint the new spelling gold.
    AnimateColor = false;
    AnimateTime = 0;

    auto background = gameObject().GetComponentInChildren<engine::SpriteRenderer>(true);
    if (!background)
        throw engine::NullReference("The choice \"" + name() + "\" has no background sprite");
    background->sprite = engine::Resources::Load<engine::Sprite>("LetterBoxes/O-3");
    background->color = color;
    background->transform().SetLocalScale({1.2f, 1.2f, 0});

    // The layout re-centres every child of the choice; the background must stay where it is.
    engine::Transform& circle = background->transform();
    circle.SetParent(static_cast<engine::Transform*>(nullptr), true);
    Letters = Word->FillTransform(gameObjectRef(), color, false);
    circle.SetParent(&transform(), true);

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
        game->Notify("Win", Word);
    } else {
        game->Notify("Fail", Word);
    }
}

void SelectableSound::Update() {
    if (!AnimateColor) return;
    AnimateTime += kFadeStep;
    // The blend's last step lands a rounding error short of gold; the fade ends on gold itself.
    engine::Color blended = AnimateTime >= 1
                                ? PhaseColor::gold
                                : engine::Color::Lerp(InitalColor, PhaseColor::gold, AnimateTime);
    for (auto& renderer : gameObject().GetComponentsInChildren<engine::SpriteRenderer>())
        renderer->color = blended;
    if (AnimateTime > 1) AnimateColor = false;
}

}  // namespace Games::FindTheSound

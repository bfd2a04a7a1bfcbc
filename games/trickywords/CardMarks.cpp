#include "games/trickywords/CardMarks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Games::TrickyWords {

namespace {
// The mark's side as a share of the card's smaller side, centred a little inside the card's top
// right corner: clearly the card's own, and clear of a long word that fills the card.
constexpr float kMarkShare = 0.4f;
constexpr float kMarkInset = 0.15f;
// A shake a child sees without losing the card: a sixth of its height, five times a second,
// dying away, as the sprite games' pieces shake.
constexpr float kShakeShare = 0.16f;
constexpr float kShakeHertz = 5;

engine::Ref<engine::RectTransform> RectOf(const engine::Ref<engine::GameObject>& card) {
    return card ? card->GetComponent<engine::RectTransform>()
                : engine::Ref<engine::RectTransform>();
}

void Forget(std::vector<engine::Ref<engine::GameObject>>& marks) {
    marks.erase(std::remove_if(marks.begin(), marks.end(),
                               [](const engine::Ref<engine::GameObject>& m) { return !m; }),
                marks.end());
}
}  // namespace

engine::Ref<engine::GameObject> CardMarks::Mark(const engine::Ref<engine::GameObject>& card,
                                                const char* kind) {
    auto rect = RectOf(card);
    if (!rect) return {};
    auto sprite = engine::Resources::Load<engine::Sprite>(std::string("Marks/") +
                                                          (kind == kTick ? "tick" : "cross"));
    if (!sprite) return {};
    float side = kMarkShare * std::min(rect->sizeDelta.x, rect->sizeDelta.y);
    auto mark = engine::GameObject::Create(kind, &card->transform());
    mark->AddComponent<engine::RectTransform>()->Place(
        {1, 1}, {-kMarkInset * side, -kMarkInset * side}, {side, side});
    auto picture = mark->AddComponent<engine::Image>();
    picture->sprite = sprite;
    picture->preserveAspect = true;
    // The card under it takes the tap.
    picture->raycastTarget = false;
    marks_.push_back(mark);
    return mark;
}

void CardMarks::Right(const engine::Ref<engine::GameObject>& card) {
    Mark(card, kTick);
}

void CardMarks::Wrong(const engine::Ref<engine::GameObject>& card) {
    auto rect = RectOf(card);
    if (!rect) return;
    // Tapped again while still crossed: one cross, the shake started afresh from where it rests.
    for (auto& mark : marks_)
        if (mark && mark->name() == kCross && mark->transform().parentPtr() == &card->transform())
            engine::DestroyImmediate(mark);
    Forget(marks_);
    StopShaking(card);
    if (auto mark = Mark(card, kCross)) StartCoroutine(RemoveLater(mark, kCrossSeconds));
    engine::Vector2 rest = rect->anchoredPosition;
    shaking_.push_back({card, rest, {}});
    auto handle = StartCoroutine(Shake(card, rest));
    for (auto& s : shaking_)
        if (s.card == card) s.routine = handle;
}

void CardMarks::StopShaking(const engine::Ref<engine::GameObject>& card) {
    for (auto it = shaking_.begin(); it != shaking_.end(); ++it) {
        if (!(it->card == card)) continue;
        StopCoroutine(it->routine);
        if (auto rect = RectOf(card)) rect->anchoredPosition = it->rest;
        shaking_.erase(it);
        return;
    }
}

engine::Routine CardMarks::Shake(engine::Ref<engine::GameObject> card, engine::Vector2 rest) {
    auto rect = RectOf(card);
    if (!rect) co_return;
    float amplitude = kShakeShare * std::min(rect->sizeDelta.x, rect->sizeDelta.y);
    float start = engine::Time::time();
    for (;;) {
        float t = engine::Time::time() - start;
        if (t >= kShakeSeconds) break;
        float swing =
            amplitude * std::sin(2 * 3.14159265f * kShakeHertz * t) * (1 - t / kShakeSeconds);
        rect->anchoredPosition = {rest.x + swing, rest.y};
        co_await engine::WaitForEndOfFrame();
        if (!card || !rect) co_return;
    }
    rect->anchoredPosition = rest;
    shaking_.erase(std::remove_if(shaking_.begin(), shaking_.end(),
                                  [&](const Shaking& s) { return s.card == card; }),
                   shaking_.end());
}

engine::Routine CardMarks::RemoveLater(engine::Ref<engine::GameObject> mark, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    if (mark) engine::DestroyImmediate(mark);
    Forget(marks_);
}

void CardMarks::Clear() {
    StopAllCoroutines();
    for (auto& s : shaking_)
        if (auto rect = RectOf(s.card)) rect->anchoredPosition = s.rest;
    shaking_.clear();
    for (auto& mark : marks_)
        if (mark) engine::DestroyImmediate(mark);
    marks_.clear();
}

std::vector<engine::Ref<engine::GameObject>> CardMarks::Marks() const {
    std::vector<engine::Ref<engine::GameObject>> out;
    for (auto& mark : marks_)
        if (mark) out.push_back(mark);
    return out;
}

}  // namespace Games::TrickyWords

#include "games/AnswerMarks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "games/VeltoGame.h"

namespace Games {

namespace {
// Above the pieces (55 at most) and the mascot (60).
constexpr int kMarkOrder = 70;
// The mark's width as a share of the piece's smaller side, and where it stands: on the piece's
// top right corner, so it is clearly the piece's own.
constexpr float kMarkShare = 0.4f;
// A shake a child sees without losing the piece: a sixth of its size, five times a second,
// dying away.
constexpr float kShakeShare = 0.16f;
constexpr float kShakeHertz = 5;

bool PieceBounds(const engine::GameObject& piece, engine::Vector3& lo, engine::Vector3& hi) {
    bool any = false;
    for (auto& s : piece.GetComponentsInChildren<engine::SpriteRenderer>()) {
        if (!s->isActiveAndEnabled() || !s->sprite) continue;
        engine::Bounds b = s->bounds();
        if (!any) {
            lo = b.min();
            hi = b.max();
            any = true;
        } else {
            lo = {std::min(lo.x, b.min().x), std::min(lo.y, b.min().y), lo.z};
            hi = {std::max(hi.x, b.max().x), std::max(hi.y, b.max().y), hi.z};
        }
    }
    return any;
}
}  // namespace

engine::Ref<engine::GameObject> AnswerMarks::Mark(const engine::Ref<engine::GameObject>& piece,
                                                  const char* kind) {
    engine::Vector3 lo, hi;
    if (!piece || !PieceBounds(*piece, lo, hi)) return {};
    auto sprite = engine::Resources::Load<engine::Sprite>(std::string("Marks/") +
                                                          (kind == kTick ? "tick" : "cross"));
    if (!sprite) return {};
    float side = std::min(hi.x - lo.x, hi.y - lo.y) * kMarkShare;
    auto mark = engine::GameObject::Create(kind, &transform());
    auto renderer = mark->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = sprite;
    renderer->sortingOrder = kMarkOrder;
    float across = sprite->sizeInUnits().x;
    float scale = across > 0 ? side / across : 1;
    mark->transform().SetLocalScale({scale, scale, 1});
    engine::Vector3 at = piece->transform().position();
    mark->transform().SetPosition({hi.x - side * 0.35f, hi.y - side * 0.35f, at.z - 0.5f});
    marks_.push_back(mark);
    return mark;
}

void AnswerMarks::Right(const engine::Ref<engine::GameObject>& piece) {
    Mark(piece, kTick);
}

AnswerMarks::Shaking* AnswerMarks::ShakingOf(const engine::Ref<engine::GameObject>& piece) {
    for (auto& s : shaking_)
        if (s.piece == piece) return &s;
    return nullptr;
}

void AnswerMarks::StopShaking(const engine::Ref<engine::GameObject>& piece) {
    for (auto it = shaking_.begin(); it != shaking_.end(); ++it) {
        if (!(it->piece == piece)) continue;
        StopCoroutine(it->routine);
        if (piece) piece->transform().SetLocalPosition(it->rest);
        shaking_.erase(it);
        return;
    }
}

void AnswerMarks::Cross(const engine::Ref<engine::GameObject>& piece) {
    if (auto mark = Mark(piece, kCross)) StartCoroutine(RemoveLater(mark, kCrossSeconds));
}

void AnswerMarks::Wrong(const engine::Ref<engine::GameObject>& piece) {
    if (!piece) return;
    Cross(piece);
    // Shaken again before it stood still: from its resting place, not from mid-swing.
    StopShaking(piece);
    shaking_.push_back({piece, piece->transform().localPosition(), {}});
    auto handle = StartCoroutine(Shake(piece));
    if (auto* s = ShakingOf(piece)) s->routine = handle;
}

engine::Routine AnswerMarks::Shake(engine::Ref<engine::GameObject> piece) {
    engine::Vector3 lo, hi;
    float size = PieceBounds(*piece, lo, hi) ? std::min(hi.x - lo.x, hi.y - lo.y) : 1;
    // In the parent's units: the piece may stand in a scaled group.
    engine::Transform* parent = piece->transform().parentPtr();
    float parentScale = parent ? std::fabs(parent->lossyScale().x) : 1;
    float amplitude = kShakeShare * size / (parentScale > 0 ? parentScale : 1);
    engine::Vector3 rest = piece->transform().localPosition();
    float start = engine::Time::time();
    for (;;) {
        float t = engine::Time::time() - start;
        if (t >= kShakeSeconds) break;
        float swing =
            amplitude * std::sin(2 * 3.14159265f * kShakeHertz * t) * (1 - t / kShakeSeconds);
        piece->transform().SetLocalPosition({rest.x + swing, rest.y, rest.z});
        co_await engine::WaitForEndOfFrame();
        if (!piece) co_return;
    }
    piece->transform().SetLocalPosition(rest);
    shaking_.erase(std::remove_if(shaking_.begin(), shaking_.end(),
                                  [&](const Shaking& s) { return s.piece == piece; }),
                   shaking_.end());
}

engine::Routine AnswerMarks::RemoveLater(engine::Ref<engine::GameObject> mark, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    if (mark) engine::DestroyImmediate(mark);
    marks_.erase(std::remove_if(marks_.begin(), marks_.end(),
                                [](const engine::Ref<engine::GameObject>& m) { return !m; }),
                 marks_.end());
}

void AnswerMarks::Clear() {
    StopAllCoroutines();
    for (auto& s : shaking_)
        if (s.piece) s.piece->transform().SetLocalPosition(s.rest);
    shaking_.clear();
    for (auto& mark : marks_)
        if (mark) engine::DestroyImmediate(mark);
    marks_.clear();
}

engine::Ref<AnswerMarks> AnswerMarks::Of(const engine::GameObject& piece) {
    for (const engine::Transform* t = &piece.transform(); t; t = t->parentPtr())
        if (auto game = t->gameObject().GetComponent<VeltoGame>()) return game->Marks();
    return {};
}

std::vector<engine::Ref<engine::GameObject>> AnswerMarks::Marks() const {
    std::vector<engine::Ref<engine::GameObject>> out;
    for (auto& mark : marks_)
        if (mark) out.push_back(mark);
    return out;
}

}  // namespace Games

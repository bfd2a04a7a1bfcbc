#pragma once
// What a child sees of an answer besides colour and sound: a tick beside a right choice that stays
// until the game deals again, and for a wrong tap a shake of the piece and a cross beside it for a
// moment. The marks hang under the game, beside the piece rather than on it, so they never cover
// its letters. Everything runs on the game clock.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"

namespace Games {

class AnswerMarks : public engine::Component {
  public:
    static constexpr float kShakeSeconds = 0.5f;
    static constexpr float kCrossSeconds = 1.2f;
    static constexpr const char* kTick = "Tick";
    static constexpr const char* kCross = "Cross";

    // A tick beside `piece`, kept until Clear.
    void Right(const engine::Ref<engine::GameObject>& piece);
    // Shakes `piece` sideways and shows a cross beside it, both for a moment.
    void Wrong(const engine::Ref<engine::GameObject>& piece);
    // Only the cross, where `piece` is now: for a piece that glides back from a wrong place.
    void Cross(const engine::Ref<engine::GameObject>& piece);
    // Every mark goes and every shaking piece stands still where it rests.
    void Clear();
    // The marks of the game `piece` belongs to; empty for a piece outside every game.
    static engine::Ref<AnswerMarks> Of(const engine::GameObject& piece);
    // The marks shown now, for the tests and the screenshots.
    std::vector<engine::Ref<engine::GameObject>> Marks() const;

  protected:
    void OnDisable() override { Clear(); }

  private:
    engine::Ref<engine::GameObject> Mark(const engine::Ref<engine::GameObject>& piece,
                                         const char* kind);
    engine::Routine Shake(engine::Ref<engine::GameObject> piece);
    engine::Routine RemoveLater(engine::Ref<engine::GameObject> mark, float seconds);
    struct Shaking {
        engine::Ref<engine::GameObject> piece;
        engine::Vector3 rest;
        engine::RoutineHandle routine;
    };
    Shaking* ShakingOf(const engine::Ref<engine::GameObject>& piece);
    void StopShaking(const engine::Ref<engine::GameObject>& piece);
    std::vector<Shaking> shaking_;
    std::vector<engine::Ref<engine::GameObject>> marks_;
};

}  // namespace Games

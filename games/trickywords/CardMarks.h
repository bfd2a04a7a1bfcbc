#pragma once
// A card's answer shown by shape and motion besides colour, as the sprite games show theirs: a
// tick on the right card's corner until the next deal, and for a wrong card a shake and a cross
// for a moment. The cards are canvas pictures, so the marks are too, hung under the card: they
// move with it and go when it goes. Everything runs on the game clock.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "games/AnswerMarks.h"

namespace Games::TrickyWords {

class CardMarks : public engine::Component {
  public:
    // As long as a sprite game's piece shakes and keeps its cross.
    static constexpr float kShakeSeconds = AnswerMarks::kShakeSeconds;
    static constexpr float kCrossSeconds = AnswerMarks::kCrossSeconds;
    static constexpr const char* kTick = AnswerMarks::kTick;
    static constexpr const char* kCross = AnswerMarks::kCross;

    // A tick on `card`'s corner, kept until Clear.
    void Right(const engine::Ref<engine::GameObject>& card);
    // Shakes `card` sideways and crosses it, both for a moment.
    void Wrong(const engine::Ref<engine::GameObject>& card);
    // Every mark goes and every shaking card stands still where it rests.
    void Clear();
    // The marks shown now, for the tests and the screenshots.
    std::vector<engine::Ref<engine::GameObject>> Marks() const;

  protected:
    void OnDisable() override { Clear(); }

  private:
    engine::Ref<engine::GameObject> Mark(const engine::Ref<engine::GameObject>& card,
                                         const char* kind);
    engine::Routine Shake(engine::Ref<engine::GameObject> card, engine::Vector2 rest);
    engine::Routine RemoveLater(engine::Ref<engine::GameObject> mark, float seconds);
    void StopShaking(const engine::Ref<engine::GameObject>& card);
    struct Shaking {
        engine::Ref<engine::GameObject> card;
        engine::Vector2 rest;
        engine::RoutineHandle routine;
    };
    std::vector<Shaking> shaking_;
    std::vector<engine::Ref<engine::GameObject>> marks_;
};

}  // namespace Games::TrickyWords

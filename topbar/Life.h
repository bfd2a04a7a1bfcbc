#pragma once
// One heart of the life counter: fades to half transparent when the life is lost and back to
// white when it is regained.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"

namespace TopBar::LifeCounter {

class Life : public engine::Component {
  public:
    enum class FadeStyle { FadeIn = 0, FadeOut = 1 };

    bool state = true;
    engine::Ref<engine::Image> icon;

    bool State() const { return state; }
    // Starts a fade towards the new state, even when the state does not change.
    void SetState(bool value);
    void Reset();
    engine::Routine Fade(FadeStyle Style);

    static constexpr float kFadeSeconds = 1.0f;

  protected:
    void Awake() override;
};

}  // namespace TopBar::LifeCounter

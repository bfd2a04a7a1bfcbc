#pragma once
// One heart of the life counter: a full heart while the life is there, the empty heart once it is
// lost; each change fades the new picture in over a second.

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
    static constexpr const char* kFullHeart = "Heart";
    static constexpr const char* kEmptyHeart = "Heart_Empty";

  protected:
    void Awake() override;
};

}  // namespace TopBar::LifeCounter

#pragma once
// The speaker button: says the sound last chosen on a phase canvas again.

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/ui/Image.h"

namespace TopBar {

class ActiveSound : public engine::Component {
  public:
    engine::Ref<engine::Image> SpeakerButton;
    engine::Color Color = engine::Color::White();
    // Written by the game start button when a sound is chosen.
    static inline engine::AudioClipPtr SoundClip;

    // A tap while the sound plays is ignored, so quick taps do not stack.
    void Tap();
    // Stored only; UpdateColor applies it.
    void SetColor(engine::Color color) { Color = color; }
    void UpdateColor();
    void Deactivate() {}

  protected:
    void Awake() override;
};

}  // namespace TopBar

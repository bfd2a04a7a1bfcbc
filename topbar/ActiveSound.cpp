#include "topbar/ActiveSound.h"

#include "content/PhaseColor.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "topbar/GamePhase.h"

namespace TopBar {

void ActiveSound::Awake() {
    // Before any sound is chosen there is no phase, and the speaker stays white.
    int phase = GamePhase();
    if (phase >= 1 && phase <= 5) Color = PhaseColor::factory(phase);
    UpdateColor();
}

void ActiveSound::Tap() {
    auto source = GetComponent<engine::AudioSource>();
    if (!SoundClip || !source || source->isPlaying()) return;
    source->clip = SoundClip;
    source->Play();
}

void ActiveSound::UpdateColor() {
    for (auto& image : gameObject().GetComponentsInChildren<engine::Image>(true))
        image->color = Color;
    for (auto& text : gameObject().GetComponentsInChildren<engine::Text>(true))
        text->color = Color;
}

}  // namespace TopBar

#include "topbar/ActiveSound.h"

#include "content/PhaseColor.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "games/GamesMasterController.h"

namespace TopBar {

void ActiveSound::Awake() {
    // Before any sound is chosen there is no phase: the lookup fails and the speaker stays white.
    Color = PhaseColor::factory(Games::GamesMasterController::Phase);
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

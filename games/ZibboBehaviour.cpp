#include "games/ZibboBehaviour.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/render/Animator.h"

namespace Games {

void ZibboBehaviour::Awake() {
    ani = GetComponent<engine::Animator>();
    asrc = GetComponent<engine::AudioSource>();
}

void ZibboBehaviour::Update() {
    int r = engine::Random::Range(1, 200);
    if (r == 1)
        ani->SetTrigger("Blink");
    else if (r == 50)
        ani->SetTrigger("Eyebrow Wobble");
}

void ZibboBehaviour::OnMouseDown() {
    int r = engine::Random::Range(1, 200);
    ani->SetTrigger(r <= 74 ? "Smile" : "Wave");
    // A clip that is still playing is left to finish rather than restarted.
    if (!asrc->isPlaying()) asrc->Play();
}

}  // namespace Games

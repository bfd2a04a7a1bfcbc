#pragma once
// The mascot's idle life: a blink or an eyebrow wobble now and then, and a smile or a wave with
// its own little sound when touched.

#include "engine/core/Component.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace Games {

class ZibboBehaviour : public engine::Component {
  public:
    engine::Ref<engine::Animator> ani;
    engine::Ref<engine::AudioSource> asrc;

  protected:
    void Awake() override;
    void Update() override;
    void OnMouseDown() override;
};

}  // namespace Games

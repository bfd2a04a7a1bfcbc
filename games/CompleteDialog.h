#pragma once
// The end of a sequence: a gold-tinted picture of the win or the loss, the mascot smiling and
// waving or looking sad, a sound a second later, and the way back to the phase canvas six seconds
// after the showing or at once on a tap.

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine

namespace Games {

class GamesMasterController;

class CompleteDialog : public engine::Component {
  public:
    engine::SpritePtr WinSprite;
    engine::SpritePtr LoseSprite;
    engine::AudioClipPtr WinSound;
    engine::AudioClipPtr LoseSound;
    engine::Ref<engine::Image> Image;
    engine::Ref<engine::Animator> Zibbo;
    engine::Ref<GamesMasterController> Controller;
    bool Showing = false;
    // Catches a tap anywhere on the screen, only while the dialog is up, so a hidden dialog never
    // stands between the child and a game.
    engine::Ref<engine::GameObject> TapArea;

    void Hide();
    void Show();
    void Win();
    void Lose();
    engine::Routine DelaySound(engine::AudioClipPtr Sound);
    // The tap action: back to the phase canvas while the dialog is up.
    void Click();

    static constexpr float kSoundDelay = 1.0f;
    static constexpr float kReturnDelay = 5.0f;

  protected:
    void Awake() override;

  private:
    engine::Vector3 VoidCameraPosition() const;
};

}  // namespace Games

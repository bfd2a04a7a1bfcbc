#pragma once
// The explanation for grown-ups that the teacher button opens. It closes on every scene load, so a
// new screen never starts with it covering the bar.

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace TopBar {

class TopBarController;

class TeacherDialog : public engine::Component {
  public:
    engine::Ref<TopBarController> UI;
    bool display = false;
    engine::AudioClipPtr Instruction;

    bool Display() const { return display; }
    // Opening hides the teacher button and speaks Instruction; closing shows the button again.
    void SetDisplay(bool value);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    int sceneListener_ = 0;
};

}  // namespace TopBar

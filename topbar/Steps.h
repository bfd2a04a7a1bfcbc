#pragma once
// The row of progress dots, one per game of the sequence, centred on this object.

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"

namespace TopBar::ProgressBar {

class Steps : public engine::Component {
  public:
    std::vector<engine::Ref<engine::Image>> StepButtons;
    float StepSpacing = 1;
    int StepCount = 0;

    void InitProgress(int Steps);
    // Dots 1 to CurrentStep gold, the rest white.
    void SetProgress(int CurrentStep);
    void Reset();

  protected:
    // Placeholder dots of the scene make way for the ones InitProgress builds.
    void Awake() override;
};

}  // namespace TopBar::ProgressBar

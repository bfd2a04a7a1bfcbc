#pragma once
// The progress through a sequence: the dots and the caption "Game n of m".

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "topbar/Steps.h"

namespace TopBar::ProgressBar {

class ProgressBar : public engine::Component {
  public:
    engine::Ref<engine::Text> Text;
    engine::Ref<::TopBar::ProgressBar::Steps> Steps;
    bool display = false;
    int TotalGames = 0;

    bool Display() const { return display; }
    void SetDisplay(bool value);

    void InitProgress(int Total);
    // Progress is the number of games already won; the caption counts the game being played.
    void SetProgress(int Progress);
};

}  // namespace TopBar::ProgressBar

#pragma once
// The row of hearts on the top bar.

#include <vector>

#include "engine/core/Component.h"
#include "topbar/Life.h"

namespace TopBar::LifeCounter {

class LifeCounter : public engine::Component {
  public:
    int lives = 3;
    bool display = false;
    std::vector<engine::Ref<Life>> LifeIcons;

    int Lives() const { return lives; }
    bool Display() const { return display; }
    void SetDisplay(bool value);

    // Fades out every icon past Total and fades in every absent icon up to it.
    void SetLives(int Total);
    void ResetLives();
    void UpdateDisplay(bool state);
};

}  // namespace TopBar::LifeCounter

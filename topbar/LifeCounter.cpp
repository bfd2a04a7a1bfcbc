/*
 * Maps a number of lives onto the hearts in list order, and shows or hides the row by scale.
 */
#include "topbar/LifeCounter.h"

#include "engine/core/Transform.h"

namespace TopBar::LifeCounter {

void LifeCounter::SetDisplay(bool value) {
    display = value;
    UpdateDisplay(value);
}

void LifeCounter::SetLives(int Total) {
    for (size_t i = 0; i < LifeIcons.size(); ++i) {
        // Hearts count from 1: with three hearts and Total 2, the third goes out, and the first
        // two fade in only if absent.
        int j = static_cast<int>(i) + 1;
        Life& life = *LifeIcons[i];
        if (Total < j)
            life.SetState(false);
        else if (!life.state)
            life.SetState(true);
    }
    lives = Total;
}

void LifeCounter::ResetLives() {
    for (auto& life : LifeIcons)
        life->Reset();
    lives = 3;
}

void LifeCounter::UpdateDisplay(bool state) {
    engine::ShowByScale(transform(), state);
}

}  // namespace TopBar::LifeCounter

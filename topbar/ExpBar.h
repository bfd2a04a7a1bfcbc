#pragma once
// The experience bar: fills towards the next level, with a jingle at the start and a chime at each
// level gained.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using LevelUpCallback = std::function<void()>;

class ExpBar : public engine::Component {
  public:
    engine::Ref<engine::RectTransform> Filler;
    bool Mute = false;
    // The player's XP written beside the bar ("40 XP"), so the bar is not a thin mark alone.
    engine::Ref<engine::Text> XPText;

    // Writes the XP number; the caller gives the total after a sequence's XP is added.
    void ShowXP(int xp);

    // The caller starts it and does not wait; OnLevelChange runs once per level gained.
    engine::Routine AnimateFill(int LevelUp, float Fill, LevelUpCallback OnLevelChange);
    void Fill(float Fill, int LevelUp, LevelUpCallback OnLevelChange);

  private:
    void SetFill(float y);
    void PlayClip(const char* path);
};

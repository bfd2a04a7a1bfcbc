#include "topbar/ExpBar.h"

#include <algorithm>

#include "delivery/Audio.h"
#include "engine/resources/Resources.h"

void ExpBar::SetFill(float y) {
    engine::Vector3 s = Filler->transform().localScale();
    Filler->transform().SetLocalScale({s.x, y, 0});
}

void ExpBar::PlayClip(const char* path) {
    if (Mute) return;
    Audio::Instance()->Play(engine::Resources::Load<engine::AudioClip>(path));
}

engine::Routine ExpBar::AnimateFill(int LevelUp, float Fill, LevelUpCallback OnLevelChange) {
    PlayClip("Sounds/Sound Effects/level_up");
    co_await engine::WaitForSeconds(0.5f);
    // From 0.8 with LevelUp 1 and Fill 0.3: about 20 frames to the top, the callback, back to 0,
    // then about 30 frames to 0.3.
    while (LevelUp > 0) {
        while (Filler->transform().localScale().y < 1) {
            SetFill(Filler->transform().localScale().y + 0.01f);
            co_await engine::WaitForEndOfFrame();
        }
        if (OnLevelChange) OnLevelChange();
        PlayClip("Sounds/Sound Effects/ding_magic");
        co_await engine::WaitForSeconds(0.2f);
        SetFill(0);
        co_await engine::WaitForSeconds(0.5f);
        --LevelUp;
    }
    // This loop only raises the bar: a Fill below the current scale leaves it as it is. The min
    // keeps the last step from passing Fill.
    while (Filler->transform().localScale().y < Fill) {
        SetFill(std::min(Filler->transform().localScale().y + 0.01f, Fill));
        co_await engine::WaitForEndOfFrame();
    }
    co_await engine::WaitForSeconds(0.8f);
}

void ExpBar::ShowXP(int xp) {
    if (XPText) XPText->text = std::to_string(xp) + " XP";
}

void ExpBar::Fill(float Fill, int LevelUp, LevelUpCallback OnLevelChange) {
    StartCoroutine(AnimateFill(LevelUp, Fill, std::move(OnLevelChange)));
}

#include "topbar/Life.h"

#include "engine/core/Time.h"

namespace TopBar::LifeCounter {

void Life::Awake() {
    icon = GetComponent<engine::Image>();
}

void Life::SetState(bool value) {
    StartCoroutine(Fade(value ? FadeStyle::FadeIn : FadeStyle::FadeOut));
    state = value;
}

void Life::Reset() {
    state = true;
    if (icon) icon->color = engine::Color::White();
}

engine::Routine Life::Fade(FadeStyle Style) {
    engine::Color start = icon->color;
    engine::Color target =
        Style == FadeStyle::FadeIn ? engine::Color::White() : engine::Color(1, 1, 1, 0.5f);
    float startTime = engine::Time::time();
    while (engine::Time::time() - startTime < kFadeSeconds) {
        icon->color = engine::Color::Lerp(start, target, engine::Time::time() - startTime);
        co_await engine::WaitForEndOfFrame();
    }
}

}  // namespace TopBar::LifeCounter

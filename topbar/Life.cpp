#include "topbar/Life.h"

#include "engine/core/Time.h"
#include "engine/resources/Resources.h"

namespace TopBar::LifeCounter {

void Life::Awake() {
    icon = GetComponent<engine::Image>();
}

void Life::SetState(bool value) {
    // The picture says whether the life is there; a heart only fainter would be lost on the
    // phase colours. A change of picture fades the new one in from half strength.
    if (icon && value != state) {
        icon->sprite = engine::Resources::Load<engine::Sprite>(value ? kFullHeart : kEmptyHeart);
        icon->color = engine::Color(1, 1, 1, 0.5f);
    }
    StartCoroutine(Fade(value ? FadeStyle::FadeIn : FadeStyle::FadeOut));
    state = value;
}

void Life::Reset() {
    state = true;
    if (icon) {
        icon->sprite = engine::Resources::Load<engine::Sprite>(kFullHeart);
        icon->color = engine::Color::White();
    }
}

engine::Routine Life::Fade(FadeStyle Style) {
    (void)Style;
    engine::Color start = icon->color;
    engine::Color target = engine::Color::White();
    float startTime = engine::Time::time();
    while (engine::Time::time() - startTime < kFadeSeconds) {
        icon->color = engine::Color::Lerp(start, target, engine::Time::time() - startTime);
        co_await engine::WaitForEndOfFrame();
    }
}

}  // namespace TopBar::LifeCounter

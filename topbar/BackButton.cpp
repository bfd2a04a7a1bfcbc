/*
 * Ties a tap on the button to loading the scene in SceneName, which is read at the tap, so screens
 * can change it at any time.
 */
#include "topbar/BackButton.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace TopBar {

void BackButton::Awake() {
    auto button = GetComponent<engine::Button>();
    if (!button) return;
    auto me = self<BackButton>();
    button->onClick.AddListener([me] {
        // With no live component behind me, the tap does nothing.
        if (me) me->Click();
    });
}

void BackButton::SetDisplay(bool value) {
    display = value;
    engine::ShowByScale(transform(), value);
}

void BackButton::Click() {
    if (!SceneName.empty()) engine::SceneManager::LoadScene(SceneName);
}

void BackButton::SetColor(engine::Color color) {
    GetComponent<engine::Image>()->color = color;
}

}  // namespace TopBar

#include "engine/ui/UIDriver.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

Vector2 CentreOf(const Ref<Selectable>& control) {
    if (!control || !control->rectTransform()) return {};
    Rect r = control->rectTransform()->worldRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

bool Click(const Ref<Selectable>& control) {
    if (!control || !control->gameObject().activeInHierarchy()) {
        Debug::LogError("UI: cannot click a control that is gone or inactive");
        return false;
    }
    auto rt = control->rectTransform();
    Rect r = rt ? rt->worldRect() : Rect{};
    if (r.width <= 0 || r.height <= 0) {
        Debug::LogError("UI: cannot click \"" + control->name() + "\": it has no visible box");
        return false;
    }
    Vector2 at = CentreOf(control);
    Input::QueuePointerDown(at);
    Input::QueuePointerUp(at);
    return true;
}

bool TypeText(const Ref<InputField>& field, const std::string& text, bool submit) {
    if (!Click(field)) return false;
    // The text can be queued along with the click because UISystem runs after the input system, so
    // the press has moved the focus before the text is delivered.
    auto& ui = World::Current().GetSubsystem<UISystem>();
    ui.QueueText(text);
    if (submit) ui.QueueKey(UIKey::Enter);
    return true;
}

Routine ChooseOption(Ref<Dropdown> dropdown, int index) {
    if (!dropdown) {
        Debug::LogError("UI: cannot choose from a drop-down that is gone");
        co_return;
    }
    if (!dropdown->IsExpanded()) {
        if (!Click(dropdown)) co_return;
        co_await NextFrame();
    }
    // An entry scrolled out of the list's window is brought in, as a wheel would.
    if (dropdown && !dropdown->ItemButton(index) && dropdown->list() && index >= 0 &&
        index < static_cast<int>(dropdown->options.size())) {
        dropdown->list()->ScrollIntoView(index);
        co_await NextFrame();
    }
    Ref<Button> item = dropdown ? dropdown->ItemButton(index) : Ref<Button>();
    if (!item) {
        Debug::LogError("UI: the drop-down has no entry " + std::to_string(index));
        co_return;
    }
    Click(item);
    co_await NextFrame();
}

}  // namespace engine::ui

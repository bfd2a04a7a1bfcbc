/*
 * Turns a tap into a request to the parent gate and hands the gate the opening of the support link
 * as its action. The link opens only when the gate runs that action after a full hold.
 */
#include "grownups/OpenSupportButton.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "grownups/ParentGate.h"
#include "service/SupportSettings.h"

void OpenSupportButton::Start() {
    auto button = GetComponent<engine::Button>();
    if (!button) {
        engine::Debug::LogError("OpenSupportButton: \"" + name() + "\" has no button to tap");
        return;
    }
    auto me = self<OpenSupportButton>();
    button->onClick.AddListener([me] {
        if (me) me->Tap();
    });
}

void OpenSupportButton::Tap() {
    auto object = engine::GameObject::Find("UIBar/ParentGate");
    auto gate = object ? object->GetComponent<ParentGate>() : engine::Ref<ParentGate>();
    if (!gate) {
        // Never past the gate without it.
        engine::Debug::LogError(
            "OpenSupportButton: no parent gate, so the support link stays shut");
        return;
    }
    // Showing the gate opens nothing yet. The link is looked up inside the action, so its value is
    // the one current when the hold completes.
    gate->SetDisplay(true);
    gate->setOnHold([] {
        if (!engine::Application::OpenURL(SupportSettings::SupportLink()))
            engine::Debug::LogError("OpenSupportButton: the system did not open the mail link");
    });
}

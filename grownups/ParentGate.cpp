/*
 * Shows and hides the gate and keeps the one action waiting behind it. A caller shows the gate and
 * then sets the action; a completed hold hides it and runs the action, while closing it or loading
 * a scene drops the action.
 */
#include "grownups/ParentGate.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

void ParentGate::Awake() {
    SetDisplay(false);
    auto me = self<ParentGate>();
    // The gate hangs under the persistent bar: a new screen never opens with it still up.
    sceneListener_ = engine::SceneManager::AddSceneLoadedListener([me](const std::string&) {
        if (me && me->display) me->Close();
    });
}

void ParentGate::Start() {
    if (!Button)
        if (auto button = transform().Find("Button"))
            Button = button->gameObject().GetComponent<ParentGateButton>();
    auto me = self<ParentGate>();
    if (CloseButton)
        CloseButton->onClick.AddListener([me] {
            if (me) me->Close();
        });
}

void ParentGate::OnDestroy() {
    if (sceneListener_) engine::SceneManager::RemoveSceneLoadedListener(sceneListener_);
    sceneListener_ = 0;
}

void ParentGate::SetDisplay(bool value) {
    display = value;
    engine::ShowByScale(transform(), value);
}

void ParentGate::setOnHold(std::function<void()> action) {
    call = std::move(action);
    if (!Button) {
        engine::Debug::LogError("ParentGate: no \"ParentGate/Button\" to hold");
        return;
    }
    Button->setTimeout(kHoldSeconds);
    auto me = self<ParentGate>();
    Button->setHoldCallback([me] {
        // The gate hides first, so if the action loads a scene the listener finds display false
        // and does not call Close. The action runs from a local copy because it may itself replace
        // or clear call.
        if (!me) return;
        me->SetDisplay(false);
        auto action = me->call;
        if (action) action();
    });
}

// The button keeps its hold callback, but with call empty that callback has nothing to run.
void ParentGate::Close() {
    SetDisplay(false);
    call = nullptr;
}

void ParentGate::Update() {
    if (!HoldFill) return;
    float fraction = Button ? Button->HoldFraction() : 0;
    engine::Vector3 scale = HoldFill->transform().localScale();
    // A height scale of 0 would keep the bar invisible at any width, so it becomes 1; other
    // heights are kept.
    HoldFill->transform().SetLocalScale({fraction, scale.y == 0 ? 1 : scale.y, 1});
}

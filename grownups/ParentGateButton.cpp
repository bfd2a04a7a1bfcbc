#include "grownups/ParentGateButton.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"

namespace {
// Seconds as a person writes them: "2", "1.5", "12.34".
std::string Seconds(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}
}  // namespace

void ParentGateButton::Awake() {
    auto me = self<ParentGateButton>();
    onPointerDown.AddListener([me] {
        if (me) me->OnDown();
    });
    onPointerUp.AddListener([me] {
        if (me) me->OnUp();
    });
}

void ParentGateButton::OnDown() {
    // One hold at a time: a press that somehow comes without its release starts the count over.
    if (timeoutRoutine) StopCoroutine(timeoutRoutine);
    holdStart_ = engine::Time::time();
    timeoutRoutine = StartCoroutine(Hold());
    engine::Debug::LogDebug("Pointer down, start");
}

void ParentGateButton::OnUp() {
    if (timeoutRoutine) StopCoroutine(timeoutRoutine);
    timeoutRoutine = {};
    engine::Debug::LogDebug("Pointer up, end");
}

engine::Routine ParentGateButton::Hold() {
    engine::Debug::LogDebug("Waiting for " + Seconds(timeout) +
                            " seconds; At: " + Seconds(engine::Time::fixedTime()));
    co_await engine::WaitForSeconds(timeout);
    engine::Debug::LogDebug("Waited " + Seconds(timeout) +
                            " seconds; At: " + Seconds(engine::Time::fixedTime()));
    // The hold is over whatever the callback does (it may hide the gate or change the scene).
    timeoutRoutine = {};
    auto action = callback;
    if (action) action();
}

void ParentGateButton::CancelHold() {
    if (timeoutRoutine) StopCoroutine(timeoutRoutine);
    timeoutRoutine = {};
}

float ParentGateButton::HoldFraction() const {
    if (!timeoutRoutine) return 0;
    if (timeout <= 0) return 1;
    return std::clamp((engine::Time::time() - holdStart_) / timeout, 0.0f, 1.0f);
}

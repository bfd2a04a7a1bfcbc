/*
 * Polls the outbox on a real-time clock and keeps the sign visible only while results are waiting.
 */
#include "topbar/WaitingResultsSign.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "service/SessionOutbox.h"

namespace TopBar {

void WaitingResultsSign::SetDisplay(bool value) {
    display = value;
    engine::ShowByScale(transform(), value);
}

void WaitingResultsSign::Refresh() {
    std::size_t waiting = SessionOutbox::Waiting();
    if (Count) Count->text = std::to_string(waiting);
    // The scale is touched only on a change; display starts true, so a first look at an empty
    // outbox hides the sign.
    if ((waiting > 0) != display) SetDisplay(waiting > 0);
}

void WaitingResultsSign::Start() {
    Refresh();
    nextLook_ = engine::Time::realtimeSinceStartup() + kLookEvery;
}

void WaitingResultsSign::Update() {
    float now = engine::Time::realtimeSinceStartup();
    if (now < nextLook_) return;
    // Counted from now, so a long pause leads to one look, not a burst.
    nextLook_ = now + kLookEvery;
    Refresh();
}

}  // namespace TopBar

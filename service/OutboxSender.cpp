#include "service/OutboxSender.h"

#include <algorithm>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/net/NetworkStatus.h"
#include "service/Accounts.h"
#include "service/Family.h"
#include "service/FamilySync.h"
#include "service/SessionOutbox.h"

void OutboxSender::Awake() {
    if (selfObject && selfObject != gameObjectRef()) {
        engine::DestroyImmediate(gameObjectRef());
        return;
    }
    engine::DontDestroyOnLoad(gameObjectRef());
    selfObject = gameObjectRef();
}

void OutboxSender::OnDestroy() {
    if (selfObject == gameObjectRef()) selfObject.Reset();
}

void OutboxSender::Start() {
    // What a previous run could not send goes first, as soon as the app is up.
    nextTry_ = engine::Time::realtimeSinceStartup();
    timesBackSeen_ = engine::NetworkStatus::TimesBack();
}

void OutboxSender::Update() {
    if (std::uint64_t back = engine::NetworkStatus::TimesBack(); back != timesBackSeen_) {
        timesBackSeen_ = back;
        nextTry_ = std::min(nextTry_, engine::Time::realtimeSinceStartup());
    }
    KeepFamilyInStep();
    if (running_ || engine::Time::realtimeSinceStartup() < nextTry_) return;
    running_ = true;
    StartCoroutine(SendAndSchedule());
}

void OutboxSender::KeepFamilyInStep() {
    // Whether this is a family's device is read from the preferences: once a second is enough.
    const float now = engine::Time::realtimeSinceStartup();
    if (now < nextFamilyCheck_) return;
    nextFamilyCheck_ = now + 1;
    if (!Family::IsFamilyDevice()) {
        familySeen_ = false;
        return;
    }
    const std::uint64_t delivered = SessionOutbox::DeliveredCount();
    if (!familySeen_ || delivered != deliveredSeen_) familySyncDue_ = true;
    familySeen_ = true;
    deliveredSeen_ = delivered;
    if (familySyncDue_ && !FamilySync::Running() &&
        engine::SceneManager::ActiveSceneName() != "Game") {
        familySyncDue_ = false;
        StartCoroutine(FamilySync::Run());
    }
}

float OutboxSender::SecondsToNextTry() const {
    return std::max(0.0f, nextTry_ - engine::Time::realtimeSinceStartup());
}

engine::Routine OutboxSender::SendAndSchedule() {
    // Without a device key the service would refuse them as from an unknown device; they wait
    // for the next enrolment instead.
    if (Accounts::isLoggedIn() && SessionOutbox::Waiting() > 0) {
        engine::Routine send = SessionOutbox::SendWaiting();
        co_await std::move(send);
    }
    familySyncDue_ = true;
    if (SessionOutbox::LastTryReachedService())
        backOff_ = 0;
    else
        backOff_ = backOff_ == 0 ? kFirstBackOff : std::min(backOff_ * 2, kLongestBackOff);
    nextTry_ = engine::Time::realtimeSinceStartup() + (backOff_ > 0 ? backOff_ : kInterval);
    running_ = false;
}

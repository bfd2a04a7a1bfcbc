#pragma once
// Sends the session records that wait in the outbox: once when the app starts and then every few
// minutes while it runs, backing off (doubling, up to half an hour) while the service cannot be
// reached, so a tablet without Wi-Fi does not try every frame. One sender lives for the whole run;
// a later copy removes itself. Sequences also send their own record at once when they end. When the
// platform says the network is back, the next try is due at once, whatever the back-off.
//
// On a family's device it also keeps the children in step with the family's page (FamilySync): as
// soon as the device is a family's (at start, or just registered), whenever the outbox has just
// delivered a record, and at every try. Never during a game, so the child playing stays who they
// are until the sequence is saved.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

class OutboxSender : public engine::Component {
  public:
    // Seconds between tries while the service answers, the first back-off and the longest one.
    static constexpr float kInterval = 300;
    static constexpr float kFirstBackOff = 60;
    static constexpr float kLongestBackOff = 1800;

    static inline engine::Ref<engine::GameObject> selfObject;

    // Seconds of real time until the next try is due.
    float SecondsToNextTry() const;
    float CurrentBackOff() const { return backOff_; }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    engine::Routine SendAndSchedule();
    void KeepFamilyInStep();

    float nextTry_ = 0;
    float backOff_ = 0;
    bool running_ = false;
    std::uint64_t timesBackSeen_ = 0;
    bool familySeen_ = false;
    float nextFamilyCheck_ = 0;
    bool familySyncDue_ = false;
    std::uint64_t deliveredSeen_ = 0;
};

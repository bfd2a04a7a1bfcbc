#pragma once
// The parent gate's button: it runs its callback only when a press is held on it for the whole
// timeout. Letting go earlier cancels, and the next press counts from zero again.

#include <functional>

#include "engine/core/Routine.h"
#include "engine/ui/Selectable.h"

class ParentGateButton : public engine::Selectable {
  public:
    float timeout = 1;
    engine::RoutineHandle timeoutRoutine;
    std::function<void()> callback;

    void setTimeout(float seconds) { timeout = seconds; }
    void setHoldCallback(std::function<void()> action) { callback = std::move(action); }

    // How much of the hold has been done, 0 to 1; 0 while nobody presses.
    float HoldFraction() const;
    // Ends a hold in progress without running the callback; the next press counts from zero.
    void CancelHold();

  protected:
    void Awake() override;

  private:
    void OnDown();
    void OnUp();
    engine::Routine Hold();
    float holdStart_ = 0;
};

#pragma once
// The gate in front of everything meant for grown-ups: a panel over the whole screen that asks for
// a press-and-hold of 2 seconds on its button ("ParentGate/Button"), which young children rarely
// manage by chance. Passing it hides it and runs the action it was given. Its close button hides it
// without passing, so a child who opened it is never stuck.

#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "grownups/ParentGateButton.h"

class ParentGate : public engine::Component {
  public:
    static constexpr float kHoldSeconds = 2;

    bool display = false;
    std::function<void()> call;
    engine::Ref<ParentGateButton> Button;
    engine::Ref<engine::Button> CloseButton;
    // Grows from nothing to full width while the button is held, so a grown-up sees the count.
    engine::Ref<engine::RectTransform> HoldFill;

    bool Display() const { return display; }
    void SetDisplay(bool value);
    // Stores call; the button then needs a 2 second hold, after which the gate hides and call runs.
    void setOnHold(std::function<void()> action);
    // Hides the gate without running its action.
    void Close();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    int sceneListener_ = 0;
};

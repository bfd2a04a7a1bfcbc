#pragma once
// A small sign at the end of the bar while pupils' results wait on the device to be sent: for the
// grown-up who wonders whether the tablet has been online, never a warning to the child (no
// sound, no colour of alarm, nothing to tap). Shows the number waiting in Count.

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace TopBar {

class WaitingResultsSign : public engine::Component {
  public:
    // Seconds of real time between looks at the outbox.
    static constexpr float kLookEvery = 1;

    engine::Ref<engine::Text> Count;

    bool Display() const { return display; }
    void SetDisplay(bool value);
    // Looks at the outbox now.
    void Refresh();

  protected:
    void Start() override;
    void Update() override;

  private:
    bool display = true;
    float nextLook_ = 0;
};

}  // namespace TopBar

#pragma once
// A support button of its own, outside the settings dialog. A mail link leaves the app for a
// grown-up's world, so its tap first asks for the parent gate ("UIBar/ParentGate"); only a passed
// gate opens the link.

#include "engine/core/Component.h"

class OpenSupportButton : public engine::Component {
  public:
    // The tap action: the gate, then the support link.
    void Tap();

  protected:
    void Start() override;
};

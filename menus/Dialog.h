#pragma once
// A simple panel that is shown at full size or shrunk to nothing.

#include "engine/core/Component.h"

class Dialog : public engine::Component {
  public:
    bool display = false;

    bool Display() const { return display; }
    void SetDisplay(bool value);
};

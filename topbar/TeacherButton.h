#pragma once
// The bar's button that opens the explanation for grown-ups.

#include "engine/core/Component.h"

namespace TopBar {

class TeacherButton : public engine::Component {
  public:
    bool display = true;

    bool Display() const { return display; }
    void SetDisplay(bool value);
};

}  // namespace TopBar

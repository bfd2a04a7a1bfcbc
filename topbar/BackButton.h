#pragma once
// The bar's back button: opens the scene the current screen names as "back".

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace TopBar {

class BackButton : public engine::Component {
  public:
    std::string SceneName;
    bool display = true;

    bool Display() const { return display; }
    void SetDisplay(bool value);
    // An empty SceneName does nothing.
    void Click();
    void SetColor(engine::Color color);

  protected:
    void Awake() override;
};

}  // namespace TopBar

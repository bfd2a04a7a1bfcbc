#pragma once
// A control whose click actions run when a press goes down and comes up on it.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
  public:
    Event<> onClick;

  protected:
    void OnPointerClick() override { onClick.Invoke(); }
};

}  // namespace engine

#pragma once
// An on/off control: a click flips it; the check graphic shows while it is on.

#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable {
  public:
    Ref<Graphic> graphic;  // the check mark
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Tells the listeners only when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

  protected:
    void OnPointerClick() override { SetIsOn(!isOn_); }
    void Start() override { ShowState(); }

  private:
    void ShowState();
    bool isOn_ = false;
};

}  // namespace engine

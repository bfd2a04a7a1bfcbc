#pragma once
// The base of the controls a pointer can press: an interactable flag, press and release events
// (a press-and-hold control listens to both), and the hooks the UI system calls. A control that is
// not interactable still stands in front of whatever is behind it; it just ignores the pointer.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vector.h"

namespace engine {

class RectTransform;
class Graphic;

enum class UIKey { Backspace, Delete, Left, Right, Home, End, Enter, Escape, Tab };

class Selectable : public Component {
  public:
    bool interactable = true;
    // Tinted a little darker while pressed and greyed while not interactable, when set.
    Ref<Graphic> targetGraphic;
    Event<> onPointerDown;
    Event<> onPointerUp;

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    Ref<RectTransform> rectTransform() const;
    bool isPressed() const { return pressed_; }

    // Called by the UI system.
    void PointerPressed();
    void PointerReleased(bool inside);
    virtual bool WantsKeyboard() const { return false; }
    virtual void OnFocusLost() {}
    virtual void OnTextInput(const std::string& utf8) { (void)utf8; }
    virtual void OnKey(UIKey key) { (void)key; }

  protected:
    virtual void OnPointerClick() {}

  private:
    bool pressed_ = false;
};

}  // namespace engine

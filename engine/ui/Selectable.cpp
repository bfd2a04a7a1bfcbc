/*
 * Turns a pointer's press and release into events, and into a click when both fall on the control.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Ref<RectTransform> Selectable::rectTransform() const {
    return GetComponent<RectTransform>();
}

void Selectable::PointerPressed() {
    pressed_ = true;
    onPointerDown.Invoke();
}

void Selectable::PointerReleased(bool inside) {
    bool wasPressed = pressed_;
    pressed_ = false;
    onPointerUp.Invoke();
    // Checked after the onPointerUp listeners, so one that disables the control also stops the
    // click.
    if (wasPressed && inside && IsInteractable()) OnPointerClick();
}

}  // namespace engine

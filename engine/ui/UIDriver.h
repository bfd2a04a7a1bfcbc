#pragma once
// Drives controls through the real input path, for tests and the autoplayer: a click is a pointer
// press and release at the control's centre, typed text goes through the UI system's queue. The
// queued events take effect in the next frame.

#include <string>

#include "engine/core/Routine.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

// The centre of the control's box in screen pixels.
Vector2 CentreOf(const Ref<Selectable>& control);
// False (and a log line) when the control is gone, inactive or has no visible box.
bool Click(const Ref<Selectable>& control);
// Clicks the field (which gives it the keyboard) and types the text; with submit, presses Enter.
bool TypeText(const Ref<InputField>& field, const std::string& text, bool submit = false);
// Opens the list, waits a frame for it to appear, scrolls the entry into view when it is out of
// it, and clicks the entry.
Routine ChooseOption(Ref<Dropdown> dropdown, int index);

}  // namespace engine::ui

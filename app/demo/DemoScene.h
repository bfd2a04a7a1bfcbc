#pragma once
// The engine demo: coloured sprites in sorting order, a line, a draggable sprite, and a canvas with
// text, a button, a toggle, a drop-down and a text field. No game content.

#include "engine/core/Routine.h"

namespace velto::demo {

void BuildDemoScene();
// Plays with the controls through the pointer path: types a name, ticks the toggle, picks an option
// and presses the button.
engine::Routine DemoScript();

}  // namespace velto::demo

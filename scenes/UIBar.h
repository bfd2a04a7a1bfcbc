#pragma once
// The persistent top bar. Every scene that shows the bar builds it; the copy made after the first
// bar exists removes itself, so one bar with its settings lives for the whole run.

#include "engine/core/GameObject.h"

// Registers what the bar needs from the resources (the "Dot" template). Call once at start.
void RegisterUIBar();
// Builds the bar "UIBar" (or a copy that removes itself when one already exists) and returns it.
engine::Ref<engine::GameObject> BuildUIBar();

#pragma once
// The grown-ups' corner of the persistent bar: the settings button "UIBar/Settings", the settings
// dialog "UIBar/SettingsDialog" and the parent gate "UIBar/ParentGate" in front of it.

#include "engine/core/GameObject.h"

// Builds the three under the bar's root object, after everything else so they lie on top.
void BuildSettingsPanels(const engine::Ref<engine::GameObject>& root);

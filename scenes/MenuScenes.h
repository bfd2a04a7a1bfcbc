#pragma once
// The menu scenes: "LoadBundles", "PhaseSelect" and the phase canvases "Phase1" to "Phase5".

#include <string>
#include <vector>

void RegisterLoadBundlesScene();
void RegisterPhaseSelectScene();
void RegisterPhaseScenes();
inline void RegisterMenuScenes() {
    RegisterLoadBundlesScene();
    RegisterPhaseSelectScene();
    RegisterPhaseScenes();
}

// The sound groups of a phase canvas, in the order the buttons are laid out; empty for an unknown
// phase.
std::vector<std::vector<std::string>> PhaseButtonSounds(int phase);

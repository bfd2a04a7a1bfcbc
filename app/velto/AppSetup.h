#pragma once
// What the executable sets up before the first frame: the settings of the run and the scenes with
// the mini-games that fill the game scene.

#include <string>

#include "app/velto/CommandLine.h"

namespace VeltoApp {

// The build's defaults: the asset host folder made by the content pipeline, and the resources.
std::string DefaultAssetHost();
std::string DefaultResourceFolder();

// Data folder, preferences and secrets, resources, asset host, web service, seed. False with a
// one-line reason when a setting cannot be used.
bool ApplySettings(const Options& options, std::string& error);
// Every scene of the road, with find the sound and hangman in the game scene.
void RegisterScenes();
// Closes the stores the settings opened.
void CloseStores();

}  // namespace VeltoApp

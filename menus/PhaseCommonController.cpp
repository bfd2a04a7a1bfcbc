/*
 * Keeps the open scene's name in a static that outlives the scene, and sets where the back button
 * leads.
 */
#include "menus/PhaseCommonController.h"

#include "engine/core/SceneManager.h"
#include "topbar/TopBarController.h"

void PhaseCommonController::Start() {
    ActivePhase = engine::SceneManager::ActiveSceneName();
    TopBar::TopBarController::Instance->SetBackScene("PhaseSelect");
}

void PhaseCommonController::SwitchScene(const std::string& sceneName) {
    engine::SceneManager::LoadScene(sceneName);
}

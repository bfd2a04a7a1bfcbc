/*
 * Shows the dialog and the teacher button in turn, so that opening one hides the other.
 */
#include "topbar/TeacherDialog.h"

#include "delivery/Audio.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "topbar/TeacherButton.h"
#include "topbar/TopBarController.h"

namespace TopBar {

void TeacherDialog::Awake() {
    SetDisplay(false);
    auto me = self<TeacherDialog>();
    // The id is kept so that OnDestroy can take the listener off again.
    sceneListener_ = engine::SceneManager::AddSceneLoadedListener([me](const std::string&) {
        if (me) me->SetDisplay(false);
    });
}

void TeacherDialog::OnDestroy() {
    engine::SceneManager::RemoveSceneLoadedListener(sceneListener_);
}

void TeacherDialog::SetDisplay(bool value) {
    display = value;
    engine::ShowByScale(transform(), value);
    // Without UI or its button, the dialog still opens and closes on its own.
    if (UI && UI->TeacherButton) UI->TeacherButton->SetDisplay(!value);
    if (value && Instruction) Audio::Instance()->Play(Instruction);
}

}  // namespace TopBar

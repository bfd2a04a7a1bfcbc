#include "games/CompleteDialog.h"

#include <string>
#include <vector>

#include "content/PhaseColor.h"
#include "delivery/Audio.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "games/GamesMasterController.h"

namespace Games {

namespace {
void OpenPhaseCanvas() {
    // Phase 3 loads the scene "Phase3".
    engine::SceneManager::LoadScene("Phase" + std::to_string(GamesMasterController::Phase));
}
}  // namespace

void CompleteDialog::Awake() {
    Hide();
}

void CompleteDialog::Hide() {
    Showing = false;
    // Zero alpha hides the picture without disabling its component.
    Image->color = engine::Color(1, 1, 1, 0);
    if (TapArea) TapArea->SetActive(false);
}

void CompleteDialog::Show() {
    Showing = true;
    Image->color = PhaseColor::gold;
    if (TapArea) TapArea->SetActive(true);
}

engine::Vector3 CompleteDialog::VoidCameraPosition() const {
    return Controller->VoidCamera->transform().position();
}

void CompleteDialog::Win() {
    engine::Debug::LogDebug("SHOWWIN");
    SetEnabled(true);
    Image->sprite = WinSprite;
    Show();
    Zibbo->transform().SetPosition(VoidCameraPosition() + engine::Vector3(-0.6f, -3.2f, 0));
    Zibbo->SetTrigger("Smile");
    Zibbo->SetTrigger("Wave");
    StartCoroutine(DelaySound(WinSound));
}

void CompleteDialog::Lose() {
    engine::Debug::LogDebug("SHOWLOSE");
    SetEnabled(true);
    Image->sprite = LoseSprite;
    Image->transform().SetLocalScale({1.2f, 1, 0});
    Show();
    engine::Vector3 camera = VoidCameraPosition();
    engine::Transform& zibbo = Zibbo->transform();
    zibbo.SetPosition({camera.x - 0.6f, camera.y - 3.2f, 500});
    zibbo.SetLocalScale({0.8f, 0.8f, 0});
    Zibbo->GetComponent<engine::SpriteRenderer>()->sprite =
        engine::Resources::Load<engine::Sprite>("Zibbo_Sad");
    std::vector<engine::Ref<engine::GameObject>> props;
    for (engine::Transform* child : zibbo.children())
        props.push_back(child->gameObjectRef());
    for (auto& prop : props)
        engine::Destroy(prop);
    StartCoroutine(DelaySound(LoseSound));
}

engine::Routine CompleteDialog::DelaySound(engine::AudioClipPtr Sound) {
    co_await engine::WaitForSeconds(kSoundDelay);
    engine::Debug::LogDebug("DelayedSound");
    if (Sound) Audio::Instance()->Play(Sound);
    co_await engine::WaitForSeconds(kReturnDelay);
    OpenPhaseCanvas();
}

void CompleteDialog::Click() {
    // Clicks on a hidden dialog do nothing.
    if (Showing) OpenPhaseCanvas();
}

}  // namespace Games

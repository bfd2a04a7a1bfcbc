#include "menus/PhaseSelect.h"

#include "content/PhaseColor.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/PhaseCanvas.h"
#include "service/Accounts.h"
#include "service/Family.h"
#include "service/UserAccount.h"
#include "topbar/InstructionButton.h"
#include "topbar/TopBarController.h"

namespace {
// Lock marks of phases 3, 4 and 5 sit on the buttons of the phases before them in the menu's
// layout.
struct LockMark {
    const char* phase;
    const char* path;
};
constexpr LockMark kLockMarks[] = {{"3", "Stage2/BtnStage1/LockIcon"},
                                   {"4", "Stage3/BtnStage1/LockIcon"},
                                   {"5", "Stage4/BtnStage1/LockIcon"}};
}  // namespace

std::string PhaseSelect::UnlockScoreKey(const std::string& phase) {
    if (phase == "3") return Family::ScoreKey(2, "ss");
    if (phase == "4") return Family::ScoreKey(3, "er");
    if (phase == "5") return Family::ScoreKey(4, "air");
    return "";
}

void PhaseSelect::Start() {
    TopBar = TopBar::TopBarController::Instance;
    TopBar->SetHide(false);
    // The bar outlives the scenes: a game's lives and dots are not this screen's.
    TopBar->SetShowLives(false);
    TopBar->SetShowProgress(false);
    TopBar->SetInstruction({});
    if (auto picture = TopBar->InstructionButton->GetComponent<engine::Image>())
        picture->SetEnabled(false);

    account = &UserAccount::GetInstance();
    if (Accounts::isLoggedIn() && account->isExploring() && !Accounts::isParentLogin()) {
        engine::SceneManager::LoadScene("PupilLogin");
        return;
    }
    // A home tablet shared by children asks who plays, once a run.
    const bool family = account->isExploring() && Family::IsFamilyDevice();
    const bool shared = family && Family::Children().size() > 1;
    if (shared && !Family::PickedThisRun() && engine::SceneManager::SceneExists(kChildPicker)) {
        engine::SceneManager::LoadScene(kChildPicker);
        return;
    }
    // A child who cannot read is told what to do here: once by itself on the first visit of a
    // run, and again whenever the instruction button is tapped.
    TopBar->SetInstruction({::TopBar::InstructionButton::kOnceKey});
    if (auto picture = TopBar->InstructionButton->GetComponent<engine::Image>())
        picture->SetEnabled(true);
    TopBar->InstructionButton->Play();

    TopBar->SetPhase(1);
    TopBar->SetShowBar(false);
    if (account->isExploring()) {
        TopBar->SetShowTeacherButton(true);
        // Back to the picker, as a pupil goes back to pupil login.
        if (shared) TopBar->SetBackScene(kChildPicker);
        TopBar->SetShowBackButton(shared);
        if (family && TopBar->StudentName) TopBar->StudentName->text = account->Name();
    } else {
        TopBar->SetBackScene("PupilLogin");
        TopBar->SetShowBackButton(true);
        TopBar->SetShowTeacherButton(false);
        if (TopBar->StudentName) {
            TopBar->StudentName->text = account->Name();
            auto& t = TopBar->StudentName->transform();
            engine::Vector3 p = t.localPosition();
            t.SetLocalPosition({p.x, -31, p.z});
        }
    }
    if (TopBar->ExpLevel) TopBar->ExpLevel->text = std::to_string(account->Level());

    for (const auto& mark : kLockMarks) {
        if (!IsPhaseSelectable(mark.phase)) continue;
        if (auto icon = engine::GameObject::Find(mark.path)) engine::Destroy(icon);
    }

    engine::Debug::LogDebug("Setting colors");
    auto settings = engine::GameObject::Find("UIBar/Settings");
    if (!settings) {
        engine::Debug::LogError("PhaseSelect: no \"UIBar/Settings\" to colour");
        return;
    }
    if (auto picture = settings->GetComponent<engine::Image>()) {
        picture->SetEnabled(true);
        picture->color = PhaseColor::factory("blue");
    }
    settings->SetActive(false);
    settings->SetActive(true);
}

void PhaseSelect::SelectPhase(const std::string& phase) {
    // Cleared on each choice, so the phase's introduction plays again on this visit.
    PhaseCanvas::clearIntroAudioPlayed();
    std::string scene = "Phase" + phase;
    // The phase text becomes part of the scene name, "3" giving "Phase3"; a phase without such a
    // scene leaves the menu open.
    if (engine::SceneManager::SceneExists(scene)) engine::SceneManager::LoadScene(scene);
}

// Signed-in pupils may open every phase. While exploring, a sound with no stored score counts as
// 0, and reaching kUnlockScore exactly is enough.
bool PhaseSelect::IsPhaseSelectable(const std::string& phase) const {
    if (!UserAccount::GetInstance().isExploring()) return true;
    std::string key = UnlockScoreKey(phase);
    if (key.empty()) return true;
    return engine::PlayerPrefs::GetFloat(key, 0) >= kUnlockScore;
}

void PhaseSelect::checkForUpdates() {
    engine::SceneManager::LoadScene("LoadBundles");
}

#include "menus/PhaseCanvas.h"

#include <algorithm>

#include "content/Phase.h"
#include "delivery/Audio.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "menus/GameStartButton.h"
#include "service/Family.h"
#include "service/UserAccount.h"
#include "topbar/InstructionButton.h"
#include "topbar/TopBarController.h"

void PhaseCanvas::Start() {
    TopBar = TopBar::TopBarController::Instance;
    GameStartButton::Disable = true;

    // The phase's introduction says what to do here; the instruction button says it again.
    TopBar->SetInstruction({"intro-phase" + std::to_string(phase)});
    if (auto picture = TopBar->InstructionButton->GetComponent<engine::Image>())
        picture->SetEnabled(true);
    TopBar->SetPhase(phase);
    TopBar->SetShowLives(false);
    TopBar->SetShowProgress(false);
    TopBar->SetBackScene("PhaseSelect");
    TopBar->SetShowBackButton(true);
    TopBar->SetShowBar(false);
    TopBar->SetShowTeacherButton(false);
    if (auto settings = engine::GameObject::Find("UIBar/Settings"))
        if (auto picture = settings->GetComponent<engine::Image>()) picture->SetEnabled(false);

    if (introAudio && std::find(introAudioPlayed.begin(), introAudioPlayed.end(), phase) ==
                          introAudioPlayed.end()) {
        Audio::Instance()->Play(introAudio);
        introAudioPlayed.push_back(phase);
    }

    Buttons = engine::GameObject::FindGameObjectsWithTag("GameStart");
    sounds.clear();
    for (auto& object : Buttons)
        if (auto button = object->GetComponent<GameStartButton>())
            sounds[button->SoundKey()].push_back(object);

    // The block is armed before the fill can throw, so a bad record never leaves the buttons dead.
    StartCoroutine(EnableButtonsLater());
    if (UserAccount::GetInstance().isExploring()) {
        FillButtons();
    } else {
        auto me = self<PhaseCanvas>();
        StartCoroutine(UserAccount::GetInstance().Identity().loadPhaseData([me](engine::JsonNode) {
            if (me) me->FillButtons();
        }));
    }
}

void PhaseCanvas::FillButtons() {
    UserPhase = nullptr;
    if (!UserAccount::GetInstance().isExploring())
        UserPhase = &UserAccount::GetInstance().Identity().getPhase(phase);
    for (auto& [key, objects] : sounds) {
        for (auto& object : objects) {
            auto button = object ? object->GetComponent<GameStartButton>() : nullptr;
            if (!button) continue;
            soundKey = button->SoundKey();
            if (UserAccount::GetInstance().isExploring()) {
                std::string scoreKey = Family::ScoreKey(phase, soundKey);
                button->SetFillPercent(engine::PlayerPrefs::GetFloat(scoreKey, 0));
                continue;
            }
            // Looked up without GetSound, which would add an empty record for every sound.
            auto found = UserPhase->sounds.find(soundKey);
            CurrentPhaseSound = found == UserPhase->sounds.end() ? nullptr : &found->second;
            if (CurrentPhaseSound) button->SetFillPercent(CurrentPhaseSound->Percentage());
        }
    }
    CurrentPhaseSound = nullptr;
    UserPhase = nullptr;
}

engine::Routine PhaseCanvas::EnableButtonsLater() {
    co_await engine::WaitForSeconds(kTapBlock);
    GameStartButton::Disable = false;
}

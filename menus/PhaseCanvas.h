#pragma once
// Prepares a phase's canvas of sound buttons: sets up the top bar, plays the phase's spoken
// introduction once per visit from phase selection, and fills every button with the user's
// progress on its sound.

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class UserAccount;
class Phase;
class Sound;
namespace TopBar {
class TopBarController;
}

class PhaseCanvas : public engine::Component {
  public:
    int phase = 1;
    engine::AudioClipPtr introAudio;
    std::vector<engine::Ref<engine::GameObject>> Buttons;
    std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> sounds;
    std::string soundKey;
    Phase* UserPhase = nullptr;  // inside the user's record, for the fill step only
    Sound* CurrentPhaseSound = nullptr;
    engine::Ref<TopBar::TopBarController> TopBar;
    static inline std::vector<int> introAudioPlayed;

    static constexpr float kTapBlock = 0.5f;

    static void clearIntroAudioPlayed() { introAudioPlayed.clear(); }

  protected:
    void Start() override;

  private:
    void FillButtons();
    engine::Routine EnableButtonsLater();
};

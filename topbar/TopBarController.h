#pragma once
// The one top bar of the run: the user's name and level, the back, teacher, speaker and
// instruction buttons, and in the game scene the lives, the progress and the experience bar. Every
// screen configures it when it opens; it survives scene loads.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "topbar/ActiveSound.h"
#include "topbar/BackButton.h"
#include "topbar/InstructionButton.h"
#include "topbar/LifeCounter.h"
#include "topbar/ProgressBar.h"
#include "topbar/TeacherButton.h"
#include "topbar/TeacherDialog.h"

namespace TopBar {

class TopBarController : public engine::Component {
  public:
    engine::Ref<engine::Text> StudentName;
    engine::Ref<engine::Text> ExpLevel;
    engine::Ref<engine::Image> Background;
    engine::Ref<::TopBar::BackButton> BackButton;
    engine::Ref<::TopBar::ActiveSound> ActiveSound;
    engine::Ref<::TopBar::ProgressBar::ProgressBar> ProgressBar;
    engine::Ref<::TopBar::LifeCounter::LifeCounter> LifeCounter;
    engine::Ref<::TopBar::InstructionButton> InstructionButton;
    static inline engine::Ref<TopBarController> Instance;
    engine::Ref<::TopBar::TeacherDialog> TeacherDialog;
    engine::Ref<::TopBar::TeacherButton> TeacherButton;
    // The sound being practised, written beside the speaker that says it ("ai ay a_e").
    engine::Ref<engine::Text> PracticedSound;
    bool Hidden = false;
    int progress = 0;

    std::vector<std::string> Instruction() const;
    void SetInstruction(std::vector<std::string> keys);
    bool Hide() const { return Hidden; }
    void SetHide(bool value);
    bool ShowBar() const;
    void SetShowBar(bool value);
    bool ShowLives() const;
    void SetShowLives(bool value);
    bool ShowProgress() const;
    void SetShowProgress(bool value);
    bool ShowBackButton() const;
    void SetShowBackButton(bool value);
    bool ShowTeacherButton() const;
    void SetShowTeacherButton(bool value);
    int Progress() const { return progress; }
    void SetProgress(int value) { progress = value; }

    // Throws PhaseColor::InvalidPhaseException for a phase outside 1 to 5, before changing
    // anything.
    void SetPhase(int Phase);
    void SetBackScene(const std::string& SceneName);
    std::string GetBackScene() const;
    void SetSound(const std::string& Sound) { (void)Sound; }
    // Writes the spellings of the sound being practised beside the speaker; every new screen
    // starts without it.
    void SetPracticedSound(const std::vector<std::string>& spellings);
    void SetLifeCount(int count);
    void ExitGames();
    void LoadScene(const std::string& scene);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void ColourWords();
    engine::Ref<::TopBar::BackButton> FindBackButton() const;
    bool duplicate_ = false;
    // The family's children as last shown: a rename or removal on the family's page redraws.
    std::uint64_t familyChanges_ = 0;
    int sceneListener_ = 0;
};

}  // namespace TopBar

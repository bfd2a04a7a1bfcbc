#pragma once
// The main menu: one button per phase opens that phase's canvas; the update button goes back
// through the loading scene. Shows who plays and sends a teacher-enrolled device without a chosen
// pupil on to pupil login.

#include <string>

#include "engine/core/Component.h"

class UserAccount;
namespace TopBar {
class TopBarController;
}

class PhaseSelect : public engine::Component {
  public:
    UserAccount* account = nullptr;  // the singleton, which outlives every scene
    engine::Ref<TopBar::TopBarController> TopBar;

    // The score key each later phase's lock mark reads: the last sound of the phase before, as a
    // finished sequence writes it ("score-" + phase + "-" + sound key).
    static std::string UnlockScoreKey(const std::string& phase);
    static constexpr float kUnlockScore = 0.2f;
    // Where a shared home tablet asks which child plays.
    static constexpr const char* kChildPicker = "ChildPicker";

    // Opens "Phase" + phase when such a scene exists; the played introductions are forgotten first.
    void SelectPhase(const std::string& phase);
    // Whether the lock mark of a phase is taken away for the active user.
    bool IsPhaseSelectable(const std::string& phase) const;
    void checkForUpdates();

  protected:
    void Start() override;
};

#pragma once
// The grown-ups' functions, hanging under the persistent bar ("UIBar/SettingsDialog"): sign in
// (enrol the device), unlink it from the web service, write to support, and look for new content.
// Asking to show it first shows the parent gate; the dialog itself appears only once the gate has
// been passed.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "grownups/ParentGate.h"

class SettingsDialog : public engine::Component {
  public:
    static constexpr const char* kUnlinkPath =
        "UIBar/SettingsDialog/ScrollContainer/Viewport/Content/Unlink";
    static constexpr const char* kLoginPath =
        "UIBar/SettingsDialog/ScrollContainer/Viewport/Content/Login";
    // Shown only on a family's device, beside "Unlink".
    static constexpr const char* kChildrenPath =
        "UIBar/SettingsDialog/ScrollContainer/Viewport/Content/Children";

    static constexpr const char* kNotLinked = "This device is not linked to a school.";
    static constexpr const char* kLinkedForSchool = "This device is linked to a school.";
    static constexpr const char* kLinkedByParent = "This device is registered by a parent.";

    bool display = false;
    // The gate in front of the dialog; "UIBar/ParentGate" when not set.
    engine::Ref<ParentGate> Gate;
    // Tells the grown-up how the device is linked now; optional.
    engine::Ref<engine::Text> StatusText;
    // The "Sound" switch: on while "AudioPlaying" is 1; off silences every clip and video.
    engine::Ref<engine::Toggle> SoundSwitch;
    engine::Ref<engine::Text> SoundSwitchText;

    bool Display() const { return display; }
    // True: update the entries and put the gate up, whose passing shows the dialog. False: hide
    // the dialog (the gate is not touched).
    void SetDisplay(bool value);
    // "Unlink" exactly when the device is enrolled, "Login" exactly when it is not.
    void updateButtonsVisibility();

    void openUnlink();
    void doOpenSupport();
    void openSupport();
    void openUpdate();
    // The "Login" entry: the enrolment screen.
    void openLogin();
    // The "Sound" switch flipped: stored and applied to everything that sounds at once.
    void setSound(bool on);
    // The "Children" entry of a family's device: the family's children ("UIBar/FamilyPanel").
    void openChildren();

    bool unlinking() const { return unlinking_; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    engine::Routine Unlink();
    void Show(bool value);
    void ShowSoundState();
    engine::Ref<ParentGate> FindGate();
    bool unlinking_ = false;
    int sceneListener_ = 0;
};

#pragma once
// The pupil login screen ("PupilLogin") of a device a teacher enrolled: a pupil finds their class
// and their name in two lists and signs in with one tap (the device itself is enrolled, so no
// password is asked). The screen downloads the school's classes each time it opens, and on sign-in
// the pupil's progress per phase before phase selection opens.
//
// A class list that does not arrive (no connection, or an answer without a list) leaves the
// enrolment alone: the screen says so in plain words and offers to try again. Only the service's
// own refusal unenrols the device.

#include <optional>
#include <string>

#include "content/PhaseColor.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/json/JsonNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "service/Classes.h"
#include "service/Student.h"

class PupilLogin : public engine::Component {
  public:
    static constexpr const char* kNoClasses = "There are no classes";
    static constexpr const char* kNoPupils = "No Students Available";
    static constexpr const char* kNonInternal = "\nA non internal error happened";
    static constexpr const char* kListMissing =
        "The class list could not be loaded. Please check the internet connection and try again.";
    static constexpr const char* kProgressMissing =
        "This pupil's progress could not be loaded. Please check the internet connection and try "
        "again.";

    engine::Color GreenColor = PhaseColor::factory("green");
    engine::Ref<engine::Button> LoginButton;
    engine::Ref<engine::Image> LoginButtonImage;
    engine::Ref<engine::Text> SchoolName;
    engine::Ref<engine::Dropdown> ClassDropdown;
    engine::Ref<engine::Dropdown> StudentDropdown;
    // The hidden details label "LoginCanvas/DebugText", shown once it holds error details.
    engine::Ref<engine::Text> DebugText;
    // Plain words for the grown-up, with a way to try again.
    engine::Ref<engine::Text> Message;
    engine::Ref<engine::Button> TryAgain;
    std::optional<Class> SelectedClass;
    std::optional<Student> SelectedStudent;

    void ClassUpdated();
    void StudentUpdated();
    // The sign-in button's action.
    void AuthenticatePupil();
    // The update button's action: the loading scene.
    void checkForUpdates();
    // Asks for the class list again (the try-again button).
    void LoadClasses();

  protected:
    void Start() override;

  private:
    void OnClassList(const engine::JsonNode& reply);
    void ShowDetails(const std::string& lines);
    void ShowMessage(const std::string& text, bool offerRetry);
    engine::Routine SignIn();
    bool listening_ = false;
    bool loading_ = false;
};

#pragma once
// The enrolment screen ("Enroll"): a grown-up links this device to the web service. A teacher
// enrols it for a school, so pupils pick their name on the pupil login screen; a parent registers
// it, so the app keeps playing for the explorer. Either way the device receives the key that signs
// its later requests.
//
// The e-mail address and password go to the service once, in the form of that one request, and
// are never stored or written to the log.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/net/Http.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

class EnrollController : public engine::Component {
  public:
    static constexpr const char* kNoConsent =
        "We are unable to provide progress feedback without storing progress data online";
    static constexpr const char* kServerError =
        "Unknown Server error, Please try again in a few minutes";
    static constexpr const char* kRefused = "Invalid email address/username or password";
    // Followed by the page's address in brackets, when the service names it.
    static constexpr const char* kOriginRefused =
        "The web service does not accept this page's address. Please ask whoever runs it to allow "
        "it";

    engine::Ref<engine::Text> ErrorText;
    engine::Ref<engine::InputField> EmailAddress;
    engine::Ref<engine::InputField> Password;
    engine::Ref<engine::Toggle> Consent;
    std::vector<std::string> Instruction{"instruction-for-teachers"};
    // Kept while a request runs.
    std::shared_ptr<engine::HttpRequest> www;
    engine::HttpFormFields form;

    // The teacher's submit action; needs the consent toggle on.
    void EnrollDevice();
    // The parent's registration; needs the consent toggle on too (the children's progress is
    // stored online).
    void Register();
    void Cancel();

    bool busy() const { return busy_; }

  protected:
    void Start() override;

  private:
    enum class Kind { Teacher, Parent };
    engine::Routine Submit(Kind kind);
    void ShowError(const std::string& message);
    void OpenNextScene();
    bool busy_ = false;
};

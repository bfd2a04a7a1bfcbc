// The enrolment screen, worked through the pointer and the keyboard against the fake service.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/ui/Toggle.h"
#include "grownups/EnrollController.h"
#include "service/Accounts.h"
#include "tests/grownups/GrownupsFixture.h"
#include "topbar/TopBarController.h"

namespace velto::test {
namespace {

// Every test starts on a freshly opened enrolment screen, works the form through the pointer and
// keyboard, and judges the result by the scene, the error label, the login state and what the fake
// service received. An answer has to be registered before the tap that sends the form, because the
// reply is handled while Await or AwaitScene runs frames. The two constants serve both as the
// typed input and as the text searched for afterwards in the log and the data folder.
constexpr const char* kEmail = "teacher@school.example";
// The spaces and the ampersand must be escaped in a form body, so a body joined without encoding
// would fail the comparison below.
constexpr const char* kPassword = "Pa55-w0rd with spaces & signs";

class Enrolment : public GrownupsFixture {
  protected:
    void SetUp() override {
        // This goes first because it points the service address at the fake and clears leftover
        // state before the scene loads.
        GrownupsFixture::SetUp();
        // Where the screens lead, built but empty: the enrolment is what is looked at here.
        Open("Enroll");
    }
    // Fills the form with the keyboard: e-mail, Tab, password.
    void FillForm(bool consent) {
        Type("Canvas/Panel/EmailAddress", kEmail);
        Key(engine::UIKey::Tab);
        // The text names no field, so it lands wherever Tab moved the focus. The frame after it
        // lets the queued text be taken in before the next tap.
        engine::World::Current().GetSubsystem<engine::UISystem>().QueueText(kPassword);
        tw.Frame();
        // One tap is taken to mean consent given, so the form must be newly opened, with consent
        // still off.
        if (consent) Tap("Canvas/Panel/Consent");
    }
    // A missing label yields TextAt's placeholder, not an empty string, so a wait for a message
    // would end at once and the comparison after it would fail.
    std::string Error() { return TextAt("Canvas/Panel/ErrorText"); }
};

TEST_F(Enrolment, WithoutConsentNeitherTheTeacherNorTheParentFormSendsAnything) {
    FillForm(false);
    Tap("Canvas/Panel/Parent");
    tw.Frames(5);
    EXPECT_EQ(Error(), EnrollController::kNoConsent);
    Tap("Canvas/Panel/Teacher");
    tw.Frames(5);
    EXPECT_EQ(Error(), EnrollController::kNoConsent);
    // Enter in the password field is the same submit.
    Tap("Canvas/Panel/Password");
    Key(engine::UIKey::Enter);
    tw.Frames(5);
    EXPECT_EQ(Error(), EnrollController::kNoConsent);
    EXPECT_TRUE(service.Seen().empty());
    EXPECT_FALSE(Accounts::isLoggedIn());
}

TEST_F(Enrolment, TheFormGoesOnceUnsignedWithTheFourFieldsAndNeitherSecretIsKept) {
    service.Answer("/devices/enroll-device",
                   {200, R"({"status": "ok", "deviceKey": "k-1", "isParent": false})"});
    FillForm(true);
    // One star stands for one character; this password is plain ASCII, so its 29 characters give
    // 29 stars.
    EXPECT_EQ(Get<engine::InputField>("Canvas/Panel/Password")->displayedText(),
              std::string(engine::Utf8Length(kPassword), '*'));
    // Enter submits from the password field.
    Tap("Canvas/Panel/Password");
    Key(engine::UIKey::Enter);
    ASSERT_TRUE(AwaitScene("PupilLogin"));

    ASSERT_GE(service.Seen().size(), 1u);
    // The next screen may already have sent its own request by now, so the form is the first entry
    // and the list may be longer than one.
    const SeenRequest form = service.Seen()[0];
    EXPECT_EQ(form.path, "/devices/enroll-device");
    EXPECT_EQ(Requests("/devices/enroll-device"), 1);
    // The bodies are compared as whole strings, so the order of the fields counts as well as their
    // values.
    EXPECT_EQ(form.body, engine::Http::EncodeForm({{"loginMethod", "true"},
                                                   {"email", kEmail},
                                                   {"password", kPassword},
                                                   {"device", ServerAPI::GetUniqueId()}}));
    EXPECT_FALSE(form.HasHeaderNamed("AUTHORIZATION"));
    EXPECT_EQ(ServerAPI::getDeviceKey(), "k-1");
    EXPECT_TRUE(Accounts::isLoggedIn());
    EXPECT_FALSE(Accounts::isParentLogin());

    // Writes pending preferences to disk, so that the scan of the files below can see them.
    engine::PlayerPrefs::Save();
    for (const auto& line : tw.log.lines()) {
        EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(kEmail), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("k-1"), std::string::npos) << line.text;
    }
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data.path())) {
        if (!entry.is_regular_file()) continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(bytes.str().find(kPassword), std::string::npos) << entry.path();
        // Form encoding would change the spaces and the ampersand and hide the full password from
        // the search, but it leaves these first four characters as they are.
        EXPECT_EQ(bytes.str().find("Pa55"), std::string::npos) << entry.path();
        EXPECT_EQ(bytes.str().find(kEmail), std::string::npos) << entry.path();
    }
    // Without a file to read, the loop above would pass without having checked anything.
    EXPECT_GT(files, 0);
}

TEST_F(Enrolment, EachReplyLeadsToItsSceneOrItsMessage) {
    struct Case {
        const char* name;
        bool teacher;
        int status;
        std::string body;
        const char* scene;  // null: the screen stays with `message`
        std::string message;
        bool parentFlag = false;
    } cases[] = {
        {"teacher ok", true, 200, R"({"status":"ok","deviceKey":"k","isParent":false})",
         "PupilLogin", ""},
        {"teacher ok for a parent", true, 200, R"({"status":"ok","deviceKey":"k","isParent":true})",
         "PhaseSelect", "", true},
        {"parent ok for a teacher", false, 200,
         R"({"status":"ok","deviceKey":"k","isParent":"false"})", "PupilLogin", ""},
        {"parent ok", false, 200, R"({"status":"ok","deviceKey":"k","isParent":true})",
         "PhaseSelect", "", true},
        {"teacher refused", true, 200, R"({"status":"error","message":"no"})", nullptr,
         EnrollController::kRefused},
        {"refusal with 401", true, 401, R"({"status":"error","message":"no"})", nullptr,
         EnrollController::kServerError},
        {"parent refusal with 500", false, 500, R"({"status":"ok","deviceKey":"k"})", nullptr,
         EnrollController::kServerError},
        {"parent refused", false, 200,
         R"({"status":"error","message":"Sorry.","messages":["That e-mail is taken.","x"]})",
         nullptr, "Sorry. That e-mail is taken."},
        {"parent refused without messages", false, 200, R"({"status":"error","message":"Sorry."})",
         nullptr, "Sorry."},
        {"an HTML page", true, 200, "<html>portal</html>", nullptr, EnrollController::kServerError},
        {"ok without a key", true, 200, R"({"status":"ok","isParent":false})", nullptr,
         EnrollController::kServerError},
        {"this page's address refused", true, 403,
         R"({"status":"error","code":"origin-not-allowed","origin":"https://play.test"})", nullptr,
         std::string(EnrollController::kOriginRefused) + " (https://play.test)."},
        {"another 403", false, 403, R"({"status":"error","code":"throttled"})", nullptr,
         EnrollController::kServerError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerAPI::deleteDeviceKey();
        engine::PlayerPrefs::DeleteKey("isParentLogin");
        service.Answer(c.teacher ? "/devices/enroll-device" : "/devices/register-app-parent",
                       {c.status, c.body});
        Open("Enroll");
        // Both need the consent: a family's children's progress is stored online as pupils' is.
        FillForm(true);
        Tap(c.teacher ? "Canvas/Panel/Teacher" : "Canvas/Panel/Parent");
        if (c.scene) {
            ASSERT_TRUE(AwaitScene(c.scene)) << Scene();
            EXPECT_TRUE(Accounts::isLoggedIn());
            EXPECT_EQ(Accounts::isParentLogin(), c.parentFlag);
        } else {
            ASSERT_TRUE(Await([&] { return !Error().empty(); }));
            EXPECT_EQ(Error(), c.message);
            EXPECT_EQ(Scene(), "Enroll");
            EXPECT_FALSE(Accounts::isLoggedIn());
        }
    }
}

TEST_F(Enrolment, NoConnectionShowsTheServerMessageAndLogsWhy) {
    // Nothing listens on this port, so the request fails without a reply. SetUp puts the fake's
    // address back for the next test.
    ASSERT_TRUE(
        ServiceSettings::SetBaseUrl("http://127.0.0.1:" + std::to_string(UnusedLoopbackPort())));
    FillForm(true);
    Tap("Canvas/Panel/Teacher");
    ASSERT_TRUE(Await([&] { return !Error().empty(); }));
    EXPECT_EQ(Error(), EnrollController::kServerError);
    EXPECT_TRUE(tw.log.Contains("Error enrolling: "));
    // The new attempt clears the old message in the frame of the tap.
    Tap("Canvas/Panel/Parent");
    EXPECT_EQ(Error(), "");
    // This wait works only because the label was just seen empty; old text would end it at once.
    ASSERT_TRUE(Await([&] { return !Error().empty(); }));
    EXPECT_TRUE(tw.log.Contains("Error registering: "));
    EXPECT_FALSE(Accounts::isLoggedIn());
}

TEST_F(Enrolment, TheScreenHidesTheBarAndSpeaksToTheTeacher) {
    auto bar = TopBar::TopBarController::Instance;
    EXPECT_TRUE(bar->Hide());
    EXPECT_FALSE(bar->ShowTeacherButton());
    EXPECT_EQ(bar->Instruction(), std::vector<std::string>{"instruction-for-teachers"});
    // Already behind the gate, the screen has no settings button to offer.
    Tap("UIBar/Settings");
    // Shown is false both for an absent object and for one scaled to zero width, so either way of
    // hiding the gate passes.
    EXPECT_FALSE(Shown("UIBar/ParentGate"));
}

TEST_F(Enrolment, CancelLeadsToPhaseSelection) {
    Tap("Canvas/Panel/Cancel");
    tw.Frames(2);
    EXPECT_EQ(Scene(), "PhaseSelect");
}

}  // namespace
}  // namespace velto::test

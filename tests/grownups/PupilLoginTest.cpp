// The pupil login screen against the fake service: the lists, the messages of every reply, and
// the sign-in.

#include "grownups/PupilLogin.h"
#include "service/Accounts.h"
#include "service/UserAccount.h"
#include "tests/grownups/GrownupsFixture.h"
#include "topbar/TopBarController.h"

namespace velto::test {
namespace {

// Builds class lists as JSON, hands them to the fake service and opens pupil login on a device
// that is already enrolled, then reads the lists, labels, current user and received requests. Ids
// and names follow from the prefix and a count from 1, so the eighth pupil of prefix "t" is "t8",
// named "t pupil 8", with 80 xp. Tests whose reply keeps the screen open go through OpenLogin;
// those that end in another scene or never reach the fake open the scene directly and wait for
// their own sign.
std::string ClassOf(const std::string& name, int pupils, const std::string& prefix) {
    std::string players;
    for (int i = 1; i <= pupils; ++i) {
        if (i > 1) players += ",";
        players += R"({"id": ")" + prefix + std::to_string(i) + R"(", "name": ")" + prefix +
                   " pupil " + std::to_string(i) + R"(", "xp": )" + std::to_string(10 * i) + "}";
    }
    return R"({"name": ")" + name + R"(", "players": [)" + players + "]}";
}

// An empty vector still gives a well-formed answer, with the school's name and an empty array of
// classes.
std::string ClassList(const std::vector<std::string>& classes) {
    std::string list;
    for (auto& c : classes)
        list += (list.empty() ? "" : ",") + c;
    return R"({"status": "ok", "school": {"name": "Hill Top School"}, "classes": [)" + list + "]}";
}

class PupilLoginScreen : public GrownupsFixture {
  protected:
    void SetUp() override {
        GrownupsFixture::SetUp();
        // Stores the key the fake was built with, so that the screen's requests carry a signature
        // the fake can verify. It must precede opening the screen, which sends its request at
        // once.
        Enrol();
    }
    // Opens the screen and waits for its class list request to be answered.
    void OpenLogin() {
        // Counted before opening, because a test may open the screen several times and an earlier
        // request would otherwise satisfy the wait.
        int before = Requests("/classes/classes");
        Open("PupilLogin");
        ASSERT_TRUE(Await([&] {
            return Requests("/classes/classes") > before && !login()->IsDestroyed() && Replied();
        }));
        tw.Frames(2);
    }
    // A request seen by the fake has not yet been handled by the screen, so this looks for a
    // visible effect. Different replies leave different traces: an empty class list sets only the
    // caption, while an answer without classes shows the message but no debug text. A vanished
    // screen or another scene counts as well.
    bool Replied() {
        auto l = login();
        return !l || !Get<engine::Dropdown>(kClasses)->options.empty() ||
               !TextAt(kClassCaption).empty() || Shown("LoginCanvas/DebugText") ||
               Shown("LoginCanvas/Panel/Message") || Scene() != "PupilLogin";
    }
    // Looked up afresh on each call, since loading the scene again replaces the object.
    engine::Ref<PupilLogin> login() { return Get<PupilLogin>("PupilLogin"); }
    static constexpr const char* kClasses = "LoginCanvas/Panel/ClassDropdown";
    static constexpr const char* kPupils = "LoginCanvas/Panel/StudentDropdown";
    static constexpr const char* kClassCaption = "LoginCanvas/Panel/ClassDropdown/Label";
    static constexpr const char* kPupilCaption = "LoginCanvas/Panel/StudentDropdown/Label";
    static constexpr const char* kSignIn = "LoginCanvas/Panel/SignIn";
};

TEST_F(PupilLoginScreen, SwitchingToASmallerClassSelectsItsFirstPupil) {
    service.Answer("/classes/classes",
                   {200, ClassList({ClassOf("Ten", 10, "t"), ClassOf("Three", 3, "h")})});
    OpenLogin();
    EXPECT_EQ(TextAt("LoginCanvas/Panel/SchoolName"), "Hill Top School");
    EXPECT_EQ(TextAt(kClassCaption), "Ten");
    EXPECT_EQ(TextAt(kPupilCaption), "t pupil 1");
    EXPECT_EQ(Get<engine::Dropdown>(kPupils)->options.size(), 10u);
    // Index 7 exists among ten pupils but not among three, so a selection carried over to the
    // smaller class would point past its end. Indexes count from 0 and names from 1, hence pupil
    // 8.
    Choose(kPupils, 7);
    EXPECT_EQ(TextAt(kPupilCaption), "t pupil 8");
    ASSERT_TRUE(login()->SelectedStudent);
    EXPECT_EQ(login()->SelectedStudent->Id(), "t8");

    Choose(kClasses, 1);
    EXPECT_EQ(TextAt(kClassCaption), "Three");
    // The list itself has to go back to the first entry; a correct caption alone would not show
    // that.
    EXPECT_EQ(Get<engine::Dropdown>(kPupils)->value(), 0);
    EXPECT_EQ(Get<engine::Dropdown>(kPupils)->options.size(), 3u);
    EXPECT_EQ(TextAt(kPupilCaption), "h pupil 1");
    ASSERT_TRUE(login()->SelectedStudent);
    EXPECT_EQ(login()->SelectedStudent->Id(), "h1");
    // 10 xp belongs to the first pupil of a class, so the whole record was replaced along with the
    // name.
    EXPECT_EQ(login()->SelectedStudent->XP(), 10);
}

TEST_F(PupilLoginScreen, AClassWithoutPupilsOffersNobodyToSignIn) {
    service.Answer("/classes/classes",
                   {200, ClassList({ClassOf("Empty", 0, "e"), ClassOf("Two", 2, "w")})});
    OpenLogin();
    EXPECT_EQ(TextAt(kPupilCaption), PupilLogin::kNoPupils);
    EXPECT_FALSE(Get<engine::Button>(kSignIn)->IsInteractable());
    // The button is disabled, so this tap must have no effect; the direct call after it tests the
    // guard inside the action itself.
    Tap(kSignIn);
    // Called all the same, the action only disables the button.
    login()->AuthenticatePupil();
    // Gives a request sent by mistake some frames to go out before the count is read.
    tw.Frames(5);
    EXPECT_EQ(Requests("/students/phases"), 0);
    EXPECT_FALSE(Get<engine::Button>(kSignIn)->interactable);
    EXPECT_TRUE(UserAccount::GetInstance().isExploring());
    // A class with pupils opens the way again.
    Choose(kClasses, 1);
    EXPECT_EQ(TextAt(kPupilCaption), "w pupil 1");
    EXPECT_TRUE(Get<engine::Button>(kSignIn)->IsInteractable());
}

TEST_F(PupilLoginScreen, NoClassesAtAllStillNameTheSchool) {
    service.Answer("/classes/classes", {200, ClassList({})});
    OpenLogin();
    EXPECT_EQ(TextAt(kClassCaption), PupilLogin::kNoClasses);
    EXPECT_EQ(TextAt("LoginCanvas/Panel/SchoolName"), "Hill Top School");
    EXPECT_TRUE(Get<engine::Dropdown>(kPupils)->options.empty());
    // With no class there is nobody to speak of, so the caption stays blank, unlike a class
    // without pupils, which shows kNoPupils.
    EXPECT_EQ(TextAt(kPupilCaption), "");
    // A school without classes is a valid answer and not a refusal, so the device stays enrolled.
    EXPECT_TRUE(Accounts::isLoggedIn());
}

TEST_F(PupilLoginScreen, AListThatDoesNotArriveKeepsTheEnrolmentAndOffersToTryAgain) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string details;  // what the details label gains
    } cases[] = {
        {"internal error without data", 200,
         R"({"status": "error", "message": "Busy", "data": "", "internal": true})", "\nBusy"},
        {"internal error with data", 200,
         R"({"status": "error", "message": "Busy", "data": "queue full", "internal": true})",
         "\nBusy\n\nData: queue full"},
        {"an HTML page", 502, "<html>Bad gateway</html>",
         "\nInvalid json suppied\n\nData: <html>Bad gateway</html>"},
        {"ok without classes", 200, R"({"status": "ok"})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.Answer("/classes/classes", {c.status, c.body});
        OpenLogin();
        EXPECT_EQ(Scene(), "PupilLogin");
        EXPECT_TRUE(Accounts::isLoggedIn());
        // The details are in the log and the hidden label, never on the child's screen.
        EXPECT_EQ(TextAt("LoginCanvas/DebugText"), c.details);
        EXPECT_FALSE(Shown("LoginCanvas/DebugText"));
        if (!c.details.empty()) {
            EXPECT_TRUE(tw.log.Contains(c.details)) << tw.log.All();
        }
        EXPECT_EQ(TextAt("LoginCanvas/Panel/Message"), PupilLogin::kListMissing);
        EXPECT_TRUE(Shown("LoginCanvas/Panel/TryAgain"));
        EXPECT_FALSE(Get<engine::Button>(kSignIn)->IsInteractable());
    }
    // The service answers again: trying again fills the lists.
    service.Answer("/classes/classes", {200, ClassList({ClassOf("Owls", 2, "o")})});
    int before = Requests("/classes/classes");
    Tap("LoginCanvas/Panel/TryAgain");
    ASSERT_TRUE(Await([&] { return TextAt(kClassCaption) == "Owls"; }));
    EXPECT_EQ(Requests("/classes/classes"), before + 1);
    EXPECT_FALSE(Shown("LoginCanvas/Panel/TryAgain"));
    EXPECT_FALSE(Shown("LoginCanvas/Panel/Message"));
    EXPECT_TRUE(Get<engine::Button>(kSignIn)->IsInteractable());
}

TEST_F(PupilLoginScreen, NoConnectionKeepsTheEnrolment) {
    ASSERT_TRUE(
        ServiceSettings::SetBaseUrl("http://127.0.0.1:" + std::to_string(UnusedLoopbackPort())));
    Open("PupilLogin");
    ASSERT_TRUE(Await([&] { return Shown("LoginCanvas/Panel/TryAgain"); }));
    EXPECT_TRUE(Accounts::isLoggedIn());
    EXPECT_EQ(TextAt("LoginCanvas/DebugText"), "\nInvalid json suppied");
    EXPECT_FALSE(Shown("LoginCanvas/DebugText"));
    EXPECT_EQ(TextAt("LoginCanvas/Panel/Message"), PupilLogin::kListMissing);
}

TEST_F(PupilLoginScreen, TheServicesRefusalUnenrolsAndLeadsToPhaseSelection) {
    tw.log.IncludeDebug();
    service.Answer("/classes/classes",
                   {200, R"({"status": "error", "message": "Unknown device"})"});
    Open("PupilLogin");
    ASSERT_TRUE(AwaitScene("PhaseSelect"));
    tw.Frames(2);
    EXPECT_FALSE(Accounts::isLoggedIn());
    EXPECT_TRUE(tw.log.Contains("Setting colors")) << "phase selection stayed as the explorer's";
    EXPECT_TRUE(UserAccount::GetInstance().isExploring());
}

TEST_F(PupilLoginScreen, SigningInFetchesTheProgressThenOpensPhaseSelection) {
    service.Answer("/classes/classes", {200, ClassList({ClassOf("Owls", 3, "o")})});
    service.Answer("/students/phases", {200, R"({"status": "error", "message": "later"})"});
    OpenLogin();
    EXPECT_TRUE(UserAccount::GetInstance().isExploring());
    // Index 1 is the second pupil, whose id "o2" is expected in the request further down.
    Choose(kPupils, 1);
    Tap(kSignIn);
    // The count rises when the fake receives the request, before the screen has dealt with the
    // reply; the message shows that it has.
    ASSERT_TRUE(Await(
        [&] { return Requests("/students/phases") == 1 && Shown("LoginCanvas/Panel/Message"); }));
    // No progress: the pupil stays here, told why, and may try again.
    EXPECT_EQ(Scene(), "PupilLogin");
    EXPECT_EQ(TextAt("LoginCanvas/Panel/Message"), PupilLogin::kProgressMissing);
    EXPECT_TRUE(Get<engine::Button>(kSignIn)->IsInteractable());
    // The pupil becomes the current user only once the progress has arrived, so a failed fetch
    // leaves the explorer in place.
    EXPECT_TRUE(UserAccount::GetInstance().isExploring());

    // Takes the place of the refusal registered above, so the second tap succeeds on the same
    // screen.
    service.Answer("/students/phases",
                   {200, R"({"status": "ok", "phases": [{"id": 2, "sounds": []}]})"});
    Tap(kSignIn);
    ASSERT_TRUE(AwaitScene("PhaseSelect"));
    auto seen = service.Seen();
    EXPECT_EQ(seen.back().path, "/students/phases");
    EXPECT_EQ(engine::JsonNode::Parse(seen.back().body).node["id"].AsString(), "o2");
    EXPECT_TRUE(seen.back().signatureValid);
    EXPECT_TRUE(UserAccount::GetInstance().isPupil());
    EXPECT_EQ(UserAccount::GetInstance().Name(), "o pupil 2");
    // Phases are found by their id, and phase 2 is recorded even though it lists no sounds.
    EXPECT_EQ(UserAccount::GetInstance().Identity().phases.count(2), 1u);
}

TEST_F(PupilLoginScreen, OpeningTheScreenMakesTheUserTheExplorerAgain) {
    service.Answer("/classes/classes", {200, ClassList({ClassOf("Owls", 1, "o")})});
    // Three traces of earlier users are laid down first: a stored name, the pupil state and a
    // pupil's identity. Opening the screen has to override all of them.
    engine::PlayerPrefs::SetString("name", "Stored Explorer");
    UserAccount::state = UserAccount::State::Student;
    UserAccount::GetInstance().SetIdentity(
        Student(engine::JsonNode::Parse(R"({"id": "x", "name": "Before", "xp": 5})").node));
    OpenLogin();
    EXPECT_TRUE(UserAccount::GetInstance().isExploring());
    // The defaults, not the explorer stored on the device.
    EXPECT_EQ(UserAccount::GetInstance().Name(), "Guest Explorer");
    // The explorer has no id, so the pupil's "x" must be gone and not merely hidden behind another
    // name.
    EXPECT_FALSE(UserAccount::GetInstance().Identity().Id());
    auto bar = TopBar::TopBarController::Instance;
    EXPECT_TRUE(bar->Hide());
    EXPECT_FALSE(bar->ShowTeacherButton());
    EXPECT_TRUE(bar->Instruction().empty());
    auto green = PhaseColor::factory("green");
    auto painted = Get<engine::Image>(kSignIn)->color;
    // Only red, green and blue are compared; the alpha value is left out.
    EXPECT_EQ(std::vector<float>({painted.r, painted.g, painted.b}),
              std::vector<float>({green.r, green.g, green.b}));
    EXPECT_TRUE(Get<engine::Button>(kSignIn)->IsInteractable());
}

TEST_F(PupilLoginScreen, TheUpdateButtonLeadsToLoading) {
    // The list is empty on purpose: the update button has to work without a pupil to sign in.
    service.Answer("/classes/classes", {200, ClassList({})});
    OpenLogin();
    Tap("LoginCanvas/Update");
    tw.Frames(2);
    EXPECT_EQ(Scene(), "LoadBundles");
}

}  // namespace
}  // namespace velto::test

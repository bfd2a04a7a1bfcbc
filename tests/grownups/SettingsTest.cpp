// The settings button, the parent gate and the settings dialog of the persistent bar.

#include <map>
#include <set>

#include "delivery/LoadAssets.h"
#include "grownups/ParentGate.h"
#include "grownups/SettingsDialog.h"
#include "service/Accounts.h"
#include "service/SessionOutbox.h"
#include "service/UserAccount.h"
#include "tests/grownups/GrownupsFixture.h"
#include "topbar/TopBarController.h"

namespace velto::test {
namespace {

constexpr const char* kGate = "UIBar/ParentGate";
constexpr const char* kDialog = "UIBar/SettingsDialog";
// Ends in a slash so an entry's name can be appended, as in "Unlink" or "Login". One side has to
// be a std::string, since two character pointers cannot be added.
constexpr const char* kContent = "UIBar/SettingsDialog/ScrollContainer/Viewport/Content/";

class Settings : public GrownupsFixture {
  protected:
    void SetUp() override {
        GrownupsFixture::SetUp();
        LoadContent();
    }
    engine::Ref<ParentGate> Gate() { return Get<ParentGate>(kGate); }
    // The shape the gate asks for now, as a grown-up reads it from the question.
    engine::Vector2 GateButton() {
        auto gate = Gate();
        for (auto& shape : gate->Shapes)
            if (gate->Question->text.find(" " + shape.name + " ") != std::string::npos)
                return engine::ui::CentreOf(shape.button);
        ADD_FAILURE() << "the question names no shape: " << gate->Question->text;
        return {};
    }
    engine::Vector2 WrongShape(size_t which) {
        auto gate = Gate();
        std::vector<engine::Ref<ParentGateButton>> wrong;
        for (auto& shape : gate->Shapes)
            if (shape.name != gate->Asked()) wrong.push_back(shape.button);
        return engine::ui::CentreOf(wrong.at(which % wrong.size()));
    }
    // The settings button, then a full hold on the gate.
    void OpenDialog() {
        Tap("UIBar/Settings");
        ASSERT_TRUE(Shown(kGate));
        pointer.DownScreen(GateButton());
        tw.RunFor(ParentGate::kHoldSeconds + 0.05);
        pointer.UpScreen(GateButton());
        ASSERT_TRUE(Shown(kDialog));
    }
};

TEST_F(Settings, TheGateOpensOnlyAfterAWholeTwoSecondHold) {
    tw.log.IncludeDebug();
    Tap("UIBar/Settings");
    EXPECT_TRUE(Shown(kGate));
    EXPECT_FALSE(Shown(kDialog));

    pointer.DownScreen(GateButton());
    tw.RunFor(1.0);
    // The bar under the button shows how much of the hold is done.
    auto fill = engine::GameObject::Find("UIBar/ParentGate/HoldTrack/HoldFill");
    ASSERT_TRUE(fill);
    EXPECT_NEAR(fill->transform().localScale().x, 0.5f, 0.05f);
    tw.RunFor(0.9);
    pointer.UpScreen(GateButton());
    tw.RunFor(1.0);
    EXPECT_FLOAT_EQ(fill->transform().localScale().x, 0);
    EXPECT_TRUE(Shown(kGate));
    EXPECT_FALSE(Shown(kDialog));
    EXPECT_TRUE(tw.log.ContainsLine("Pointer down, start"));
    EXPECT_TRUE(tw.log.ContainsLine("Pointer up, end"));
    EXPECT_FALSE(tw.log.Contains("Waited 2 seconds"));

    // A new press counts from zero, and the gate opens while the finger is still down.
    pointer.DownScreen(GateButton());
    tw.RunFor(1.95);
    EXPECT_FALSE(Shown(kDialog));
    tw.RunFor(0.05);
    EXPECT_TRUE(Shown(kDialog));
    EXPECT_FALSE(Shown(kGate));
    EXPECT_TRUE(tw.log.Contains("Waiting for 2 seconds; At: "));
    EXPECT_TRUE(tw.log.Contains("Waited 2 seconds; At: "));
    pointer.UpScreen(GateButton());
    EXPECT_TRUE(Shown(kDialog));
}

TEST_F(Settings, AHoldOnAWrongShapeNeverOpensTheGateAndAsksAgain) {
    Tap("UIBar/Settings");
    ASSERT_TRUE(Shown(kGate));
    auto fill = engine::GameObject::Find("UIBar/ParentGate/HoldTrack/HoldFill");
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string asked = Gate()->Asked();
        std::string question = Gate()->Question->text;
        EXPECT_EQ(question, "Hold the " + asked + " down for 2 seconds.");
        engine::Vector2 wrong = WrongShape(static_cast<size_t>(round));
        engine::Vector2 right = GateButton();
        pointer.DownScreen(wrong);
        tw.RunFor(1.0);
        // The count fills alike for every shape: watching it tells a child nothing.
        EXPECT_NEAR(fill->transform().localScale().x, 0.5f, 0.05f);
        tw.RunFor(2.5);
        pointer.UpScreen(wrong);
        tw.Frames(1);
        EXPECT_TRUE(Shown(kGate));
        EXPECT_FALSE(Shown(kDialog));
        // A new question: another shape, and every shape in another place.
        EXPECT_NE(Gate()->Asked(), asked);
        EXPECT_NE(engine::ui::CentreOf(Get<engine::Selectable>(
                      "UIBar/ParentGate/Shapes/" +
                      std::string(1, static_cast<char>(asked[0] - 'a' + 'A')) + asked.substr(1))),
                  right);
    }
    // A finger on the right shape and another on a wrong one: the count starts again.
    pointer.DownScreen(GateButton());
    tw.RunFor(1.5);
    Gate()->Shapes[0].button == Gate()->Button ? Gate()->Shapes[1].button->PointerPressed()
                                               : Gate()->Shapes[0].button->PointerPressed();
    tw.RunFor(1.0);
    EXPECT_FALSE(Shown(kDialog));
    pointer.UpScreen(GateButton());

    // The asked shape held for the whole 2 seconds opens it.
    tw.Frames(1);
    pointer.DownScreen(GateButton());
    tw.RunFor(ParentGate::kHoldSeconds + 0.05);
    EXPECT_TRUE(Shown(kDialog));
    EXPECT_FALSE(Shown(kGate));
    pointer.UpScreen(GateButton());
}

TEST_F(Settings, EveryShowingOfTheGateAsksAnotherShapeInOtherPlaces) {
    std::string last;
    std::map<std::string, engine::Vector2> lastPlaces;
    std::set<std::string> askedAll;
    for (int i = 0; i < 8; ++i) {
        Tap("UIBar/Settings");
        ASSERT_TRUE(Shown(kGate));
        auto gate = Gate();
        EXPECT_NE(gate->Asked(), last);
        last = gate->Asked();
        askedAll.insert(last);
        for (auto& shape : gate->Shapes) {
            engine::Vector2 at = engine::ui::CentreOf(shape.button);
            if (lastPlaces.count(shape.name)) {
                EXPECT_NE(at, lastPlaces[shape.name]) << shape.name;
            }
            lastPlaces[shape.name] = at;
        }
        Tap("UIBar/ParentGate/Close");
        ASSERT_FALSE(Shown(kGate));
    }
    EXPECT_EQ(askedAll.size(), 3u);
}

TEST_F(Settings, TheGateClosesWithoutPassingAndWithEveryNewScreen) {
    Tap("UIBar/Settings");
    Tap("UIBar/ParentGate/Close");
    EXPECT_FALSE(Shown(kGate));
    EXPECT_FALSE(Shown(kDialog));
    // The closed gate keeps nothing: holding where its button was opens nothing.
    pointer.DownScreen(GateButton());
    // Longer than the whole hold, so a closed gate that still listened would open the dialog.
    tw.RunFor(2.5);
    pointer.UpScreen(GateButton());
    EXPECT_FALSE(Shown(kDialog));

    // (That press reached the menu behind, which may have opened a phase.)
    Open("PhaseSelect");
    Tap("UIBar/Settings");
    ASSERT_TRUE(Shown(kGate));
    Open("Phase2");
    EXPECT_FALSE(Shown(kGate));
}

TEST_F(Settings, TheEntriesFollowTheEnrolment) {
    struct Case {
        // The case without enrolment must come first: the loop enrols but never undoes it, so
        // later passes stay enrolled.
        bool enrolled, parent;
        const char* status;
    } cases[] = {{false, false, SettingsDialog::kNotLinked},
                 {true, true, SettingsDialog::kLinkedByParent},
                 {true, false, SettingsDialog::kLinkedForSchool}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enrolled ? "enrolled" : "not enrolled");
        if (c.enrolled) Enrol(c.parent);
        // A teacher's device shows settings over pupil login.
        Open(c.enrolled && !c.parent ? "PupilLogin" : "PhaseSelect");
        OpenDialog();
        EXPECT_EQ(TextAt("UIBar/SettingsDialog/Panel/Status"), c.status);
        EXPECT_EQ(Shown(std::string(kContent) + "Unlink"), c.enrolled);
        EXPECT_EQ(Shown(std::string(kContent) + "Login"), !c.enrolled);
        Tap("UIBar/SettingsDialog/Close");
        EXPECT_FALSE(Shown(kDialog));
    }
}

TEST_F(Settings, LoginSupportAndUpdateEntries) {
    ASSERT_TRUE(SupportSettings::SetAddress("help@velto.example"));
    OpenDialog();
    Tap(std::string(kContent) + "Support");
    EXPECT_EQ(engine::Application::LastOpenedURL(), "mailto:help@velto.example");
    EXPECT_FALSE(Shown(kDialog));

    OpenDialog();
    Tap(std::string(kContent) + "Login");
    // The new scene is looked for two frames after the tap, not straight after it.
    tw.Frames(2);
    EXPECT_EQ(Scene(), "Enroll");
    EXPECT_FALSE(Shown(kDialog));

    Open("PhaseSelect");
    OpenDialog();
    Tap(std::string(kContent) + "Update");
    tw.Frames(2);
    EXPECT_EQ(Scene(), "LoadBundles");
}

TEST_F(Settings, TheStandAloneSupportButtonAsksForTheGateFirst) {
    // Differs from the address in the test above, so a link left over from there cannot pass for
    // this one.
    ASSERT_TRUE(SupportSettings::SetAddress("desk@velto.example"));
    Open("Enroll");
    Tap("Canvas/Panel/Support");
    EXPECT_TRUE(Shown(kGate));
    EXPECT_NE(engine::Application::LastOpenedURL(), "mailto:desk@velto.example");
    pointer.DownScreen(GateButton());
    tw.RunFor(2.05);
    pointer.UpScreen(GateButton());
    EXPECT_EQ(engine::Application::LastOpenedURL(), "mailto:desk@velto.example");
    EXPECT_FALSE(Shown(kGate));
    // Here the passed gate leads to the mail link instead of the settings dialog.
    EXPECT_FALSE(Shown(kDialog));
}

TEST_F(Settings, UnlinkingForgetsTheEnrolmentOnlineOrOffline) {
    tw.log.IncludeDebug();
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        Enrol();
        if (!online) {
            ASSERT_TRUE(ServiceSettings::SetBaseUrl("http://127.0.0.1:" +
                                                    std::to_string(UnusedLoopbackPort())));
        }
        // A pupil plays, as after pupil login.
        auto pupil = engine::JsonNode::Parse(R"({"id": "p-1", "name": "Ada", "xp": 40})").node;
        UserAccount::GetInstance().SetIdentity(Student(pupil));
        UserAccount::state = UserAccount::State::Student;
        Classes::getInstance().classes.emplace_back();
        Open("PhaseSelect");
        ASSERT_EQ(TextAt("UIBar/Background/StudentName"), "Ada");
        OpenDialog();
        int before = Requests("/self-revoke-device");
        Tap(std::string(kContent) + "Unlink");
        ASSERT_TRUE(AwaitScene("LoadBundles"));
        if (online) {
            EXPECT_EQ(Requests("/self-revoke-device"), before + 1);
            EXPECT_EQ(service.Seen().back().body, "[]");
            EXPECT_TRUE(service.Seen().back().signatureValid);
        }
        EXPECT_FALSE(Accounts::isLoggedIn());
        EXPECT_TRUE(LoadAssets::firstRun);
        EXPECT_TRUE(Classes::getInstance().classes.empty());
        EXPECT_TRUE(UserAccount::GetInstance().isExploring());
        EXPECT_EQ(UserAccount::GetInstance().Name(), "Guest Explorer");
        EXPECT_FALSE(Shown(kDialog));
        // The next loading pass is a first pass and ends with the explorer's phase selection.
        tw.log.Clear();
        ASSERT_TRUE(Await([&] { return Scene() == "PhaseSelect"; }));
        EXPECT_TRUE(tw.log.ContainsLine("first run"));
        EXPECT_FALSE(LoadAssets::firstRun);
        ASSERT_TRUE(ServiceSettings::SetBaseUrl(service.BaseUrl()));
    }
}

TEST_F(Settings, UnlinkingFirstSendsWaitingResultsAndKeepsWhatCannotGo) {
    // Online goes first because it empties the outbox. The other way round, the two results kept
    // offline would join the next two, and the status would count four.
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        Enrol();
        if (!online) {
            ASSERT_TRUE(ServiceSettings::SetBaseUrl("http://127.0.0.1:" +
                                                    std::to_string(UnusedLoopbackPort())));
        }
        for (int xp : {4, 9})
            ASSERT_TRUE(
                SessionOutbox::Keep(engine::JsonNode::Parse(R"({"xp":)" + std::to_string(xp) +
                                                            R"(,"playerId":"p-1","games":[]})")
                                        .node));
        Open("PupilLogin");
        OpenDialog();
        EXPECT_EQ(TextAt("UIBar/SettingsDialog/Panel/Status"),
                  std::string(SettingsDialog::kLinkedForSchool) + " 2 results wait to be sent.");
        const int posted = Requests("/save-session");
        Tap(std::string(kContent) + "Unlink");
        ASSERT_TRUE(AwaitScene("LoadBundles"));
        if (online) {
            EXPECT_EQ(Requests("/save-session"), posted + 2);
            // The revoke being the last request seen means both results were posted before it.
            EXPECT_EQ(service.Seen().back().path, "/self-revoke-device")
                << "the results go while the device may still send them";
            EXPECT_EQ(SessionOutbox::Waiting(), 0u);
        } else {
            EXPECT_EQ(SessionOutbox::Waiting(), 2u) << "kept for the next enrolment";
        }
        EXPECT_FALSE(Accounts::isLoggedIn());
        ASSERT_TRUE(ServiceSettings::SetBaseUrl(service.BaseUrl()));
        ASSERT_TRUE(Await([&] { return Scene() == "PhaseSelect"; }));
    }
}

TEST_F(Settings, TheSettingsButtonIsDeadWhereItIsNotShown) {
    Open("Phase3");
    Tap("UIBar/Settings");
    // From phase selection the same tap brings up the gate, so a button still live here would show
    // it.
    EXPECT_FALSE(Shown(kGate));
}

}  // namespace
}  // namespace velto::test

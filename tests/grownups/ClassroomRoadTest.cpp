// The classroom road end to end, through the pointer and keyboard only: a teacher enrols the
// device, a pupil signs in, the phase canvas shows the pupil's progress from the service, the
// pupil plays a sequence and the device posts one signed session record for that pupil.

#include "engine/ui/RectTransform.h"
#include "grownups/ParentGate.h"
#include "service/Accounts.h"
#include "service/UserAccount.h"
#include "tests/grownups/GrownupsFixture.h"

namespace velto::test {
namespace {

float FillOf(const std::string& soundKey) {
    auto fill = engine::GameObject::Find("Canvas/" + soundKey + "/FillMask/Fill");
    return fill ? fill->GetComponent<engine::RectTransform>()->sizeDelta.y : -1;
}

class ClassroomRoad : public GrownupsFixture {};

TEST_F(ClassroomRoad, TeacherEnrolsPupilSignsInPlaysAndTheSessionIsPosted) {
    service.Answer(
        "/devices/enroll-device",
        {200, std::string(R"({"status": "ok", "isParent": false, "deviceKey": ")") + kKey + "\"}"});
    service.Answer("/classes/classes", {200, R"({"status": "ok", "school": {"name": "Hill Top"},
        "classes": [{"name": "Owls", "players": [{"id": "p-1", "name": "Ada", "xp": 10}]},
                    {"name": "Foxes", "players": [{"id": "p-7", "name": "Ben", "xp": 40},
                                                  {"id": "p-8", "name": "Cai", "xp": 0}]}]})"});
    service.Answer("/students/phases", {200, R"({"status": "ok", "phases": [{"id": 3,
        "sounds": [{"key": "ch", "percentage": {"value": 0.5}},
                   {"key": "sh", "percentage": {"value": 0.25}}]}]})"});
    service.Answer("/save-session", {200, R"({"status": "ok"})"});
    LoadContent();

    // The grown-up opens settings behind the gate and picks the sign-in entry.
    Tap("UIBar/Settings");
    auto hold = engine::ui::CentreOf(Get<ParentGate>("UIBar/ParentGate")->Button);
    pointer.DownScreen(hold);
    tw.RunFor(2.1);
    pointer.UpScreen(hold);
    Tap("UIBar/SettingsDialog/ScrollContainer/Viewport/Content/Login");
    tw.Frames(2);
    ASSERT_EQ(Scene(), "Enroll");

    Type("Canvas/Panel/EmailAddress", "teacher@hilltop.example");
    Key(engine::UIKey::Tab);
    engine::World::Current().GetSubsystem<engine::UISystem>().QueueText("correct horse");
    tw.Frame();
    Tap("Canvas/Panel/Consent");
    Tap("Canvas/Panel/Teacher");
    ASSERT_TRUE(AwaitScene("PupilLogin"));
    EXPECT_TRUE(Accounts::isLoggedIn());

    ASSERT_TRUE(Await([&] { return TextAt("LoginCanvas/Panel/ClassDropdown/Label") == "Owls"; }));
    Choose("LoginCanvas/Panel/ClassDropdown", 1);
    Choose("LoginCanvas/Panel/StudentDropdown", 0);
    EXPECT_EQ(TextAt("LoginCanvas/Panel/StudentDropdown/Label"), "Ben");
    Tap("LoginCanvas/Panel/SignIn");
    ASSERT_TRUE(AwaitScene("PhaseSelect"));
    tw.Frames(2);
    EXPECT_EQ(TextAt("UIBar/Background/StudentName"), "Ben");
    EXPECT_TRUE(UserAccount::GetInstance().isPupil());

    Tap("Stage2/BtnStage1");
    ASSERT_TRUE(Await([&] { return Scene() == "Phase3" && FillOf("ch") >= 47.5f; }));
    EXPECT_NEAR(FillOf("ch"), 50, 2.5f);
    EXPECT_NEAR(FillOf("sh"), 25, 2.5f);

    auto player = Autoplayer(3, "sh", 0.2f);
    ASSERT_TRUE(Await([&] { return player->finished(); }, 60000)) << Scene();
    ASSERT_TRUE(finishedOk) << finishWhy;
    ASSERT_EQ(player->results().size(), 1u);
    ASSERT_TRUE(Await([&] { return Requests("/save-session") > 0; }))
        << "no session record reached the service";

    std::vector<SeenRequest> posts;
    for (auto& seen : service.Seen())
        if (seen.path == "/save-session") posts.push_back(seen);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_TRUE(posts[0].signatureValid);
    auto record = engine::JsonNode::Parse(posts[0].body).node;
    EXPECT_EQ(record["playerId"].AsString(), "p-7");
    EXPECT_EQ(record["sound"].AsString(), "sh");
    // Every signed call of the road was signed with the key the enrolment gave.
    for (auto& seen : service.Seen())
        if (seen.path.rfind("/devices/", 0) != 0) {
            EXPECT_TRUE(seen.signatureValid) << seen.path;
        }
}

}  // namespace
}  // namespace velto::test

// The classroom road through the game's own screens against the real service: a teacher enrols
// the device on the enrolment screen, a pupil signs in on pupil login, the phase canvas shows the
// progress the service computes from that pupil's saved sessions, the pupil plays a sequence, and
// the service stores it and counts it in the pupil's progress. The autoplayer signs in only the
// pupil it was named for.

#include "engine/net/Http.h"
#include "engine/ui/RectTransform.h"
#include "grownups/ParentGate.h"
#include "service/Accounts.h"
#include "service/UserAccount.h"
#include "tests/grownups/GrownupsFixture.h"
#include "harness/ServiceHarness.h"

namespace velto::test {
namespace {

float FillOf(const std::string& soundKey) {
    auto fill = engine::GameObject::Find("Canvas/" + soundKey + "/FillMask/Fill");
    return fill ? fill->GetComponent<engine::RectTransform>()->sizeDelta.y : -1;
}

class RealClassroomRoad : public GrownupsFixture {
  protected:
    void SetUp() override {
        GrownupsFixture::SetUp();
        school = SeedSchool(real.db());
        ASSERT_TRUE(ServiceSettings::SetBaseUrl(real.BaseUrl()));
    }

    std::int64_t Count(const std::string& query) {
        std::int64_t n = 0;
        real.db().Transact([&](server::Sql& sql) { n = sql.Query(query, {}).at(0).Int(0); });
        return n;
    }

    // As after a teacher enrolled this installation.
    void EnrolThisDevice() {
        std::string key;
        real.db().Transact([&](server::Sql& sql) {
            key = server::EnrolDevice(sql, ServerAPI::GetUniqueId(), school.teacherId, false,
                                      real.now);
        });
        ServerAPI::setDeviceKey(key);
        ServerAPI::setIsParentLogin(false);
    }

    RunningService real;
    SchoolFixture school;
};

TEST_F(RealClassroomRoad, EnrolSignInSeeProgressAndPlay) {
    // Amara has half of "ch" in phase 3 from an earlier sequence on another tablet.
    TestDevice other = real.Enrol(school.teacherId);
    real.db().Transact([&](server::Sql& sql) {
        server::SessionRecord earlier;
        earlier.xp = 7;
        earlier.percentComplete = 0.5;
        earlier.phase = 3;
        earlier.sound = "ch";
        earlier.playerId = std::to_string(school.amara);
        server::SaveSession(sql,
                            {server::ActiveDevice(sql, other.installation)->id, other.installation,
                             std::nullopt, school.amara, &earlier, "{}", 1});
    });
    LoadContent();

    Tap("UIBar/Settings");
    auto hold = engine::ui::CentreOf(Get<ParentGate>("UIBar/ParentGate")->Button);
    pointer.DownScreen(hold);
    tw.RunFor(2.1);
    pointer.UpScreen(hold);
    Tap("UIBar/SettingsDialog/ScrollContainer/Viewport/Content/Login");
    tw.Frames(2);
    ASSERT_EQ(Scene(), "Enroll");

    // A wrong password first: the screen says so and nothing is enrolled.
    Type("Canvas/Panel/EmailAddress", kTeacherEmail);
    Key(engine::UIKey::Tab);
    engine::World::Current().GetSubsystem<engine::UISystem>().QueueText("not it");
    tw.Frame();
    Tap("Canvas/Panel/Consent");
    Tap("Canvas/Panel/Teacher");
    ASSERT_TRUE(Await([&] {
        return TextAt("Canvas/Panel/ErrorText") == "Invalid email address/username or password";
    })) << TextAt("Canvas/Panel/ErrorText");
    EXPECT_FALSE(Accounts::isLoggedIn());

    Tap("Canvas/Panel/Password");
    tw.Frame();
    Key(engine::UIKey::End);
    for (int i = 0; i < 6; ++i)
        Key(engine::UIKey::Backspace);
    engine::World::Current().GetSubsystem<engine::UISystem>().QueueText(kTeacherPassword);
    tw.Frame();
    Tap("Canvas/Panel/Teacher");
    ASSERT_TRUE(AwaitScene("PupilLogin")) << TextAt("Canvas/Panel/ErrorText");
    EXPECT_TRUE(Accounts::isLoggedIn());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM devices WHERE revoked_at IS NULL"), 2);

    ASSERT_TRUE(Await([&] { return TextAt("LoginCanvas/Panel/ClassDropdown/Label") == "Robins"; }))
        << TextAt("LoginCanvas/Panel/ClassDropdown/Label");
    EXPECT_EQ(TextAt("LoginCanvas/Panel/StudentDropdown/Label"), "Amara");
    Tap("LoginCanvas/Panel/SignIn");
    ASSERT_TRUE(AwaitScene("PhaseSelect"));
    tw.Frames(2);
    EXPECT_EQ(TextAt("UIBar/Background/StudentName"), "Amara");

    Tap("Stage2/BtnStage1");
    ASSERT_TRUE(Await([&] { return Scene() == "Phase3" && FillOf("ch") >= 47.5f; }))
        << FillOf("ch");
    EXPECT_NEAR(FillOf("ch"), 50, 2.5f);
    EXPECT_NEAR(FillOf("sh"), 0, 0.5f);

    auto player = Autoplayer(3, "sh", 0.0f);
    ASSERT_TRUE(Await([&] { return player->finished(); }, 60000)) << Scene();
    ASSERT_TRUE(finishedOk) << finishWhy;
    ASSERT_TRUE(
        Await([&] { return Count("SELECT COUNT(*) FROM sessions WHERE sound = 'sh'") == 1; }));
    real.db().Transact([&](server::Sql& sql) {
        auto progress = server::BestProgress(sql, school.amara);
        ASSERT_EQ(progress.size(), 2u);
        EXPECT_EQ(progress[1].sound, "sh");
        EXPECT_GT(progress[1].value, 0.5);
        EXPECT_GT(sql.Query("SELECT COUNT(*) FROM session_attempts a JOIN sessions s "
                            "ON s.id = a.session_id WHERE s.sound = 'sh'",
                            {})
                      .at(0)
                      .Int(0),
                  0);
    });
}

TEST_F(RealClassroomRoad, TheAutoplayerSignsInThePupilItIsNamedForAndTheirSequenceIsStored) {
    EnrolThisDevice();
    // Amara is the first pupil of the first class, the one pupil login shows.
    auto player = Autoplayer(3, "sh", 0.0f);
    player->config.pupil = "Amara";
    engine::SceneManager::LoadScene("LoadBundles");
    ASSERT_TRUE(Await([&] { return player->finished(); }, 60000)) << Scene();
    ASSERT_TRUE(finishedOk) << finishWhy;
    ASSERT_TRUE(Await([&] { return Count("SELECT COUNT(*) FROM sessions") == 1; }));
    EXPECT_EQ(Count("SELECT pupil_id FROM sessions"), school.amara);
}

TEST_F(RealClassroomRoad, TheAutoplayerStopsAtPupilLoginUnlessItsPupilIsListed) {
    for (auto [pupil, why] :
         {std::pair<std::string, std::string>{"", "--autoplay-pupil"},
          {"Nobody", "no pupil \"Nobody\" in any of the 2 classes pupil login lists"}}) {
        SCOPED_TRACE("pupil \"" + pupil + "\"");
        EnrolThisDevice();
        auto player = Autoplayer(3, "sh", 0.0f);
        player->config.pupil = pupil;
        engine::SceneManager::LoadScene("LoadBundles");
        ASSERT_TRUE(Await([&] { return player->finished(); })) << Scene();
        EXPECT_FALSE(finishedOk);
        EXPECT_NE(finishWhy.find(why), std::string::npos) << finishWhy;
        EXPECT_EQ(Scene(), "PupilLogin");
        EXPECT_EQ(Count("SELECT COUNT(*) FROM sessions"), 0);
        engine::Destroy(player->gameObjectRef());
        // Pupil login's class list request may still be out: its reply, signed with this round's
        // key, must not land in the next round.
        engine::Http::CancelAll();
        tw.Frame();
        ResetRunStatics();
    }
}

}  // namespace
}  // namespace velto::test

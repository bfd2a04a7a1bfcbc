#include <gtest/gtest.h>

#include "content/LevelMatrix.h"
#include "service/Accounts.h"
#include "service/ServerAPI.h"
#include "service/Student.h"
#include "service/UserAccount.h"
#include "tests/service/ServiceFixture.h"

namespace velto::test {
namespace {

using engine::JsonNode;

// A text that cannot be parsed marks the test as failed but does not stop it; the node is returned
// all the same.
JsonNode ParseOrDie(const std::string& text) {
    auto parsed = JsonNode::Parse(text);
    EXPECT_EQ(parsed.kind, engine::JsonParseResult::Value) << text;
    return parsed.node;
}

// The values are fractions of 1, while Percentage() gives 0 to 100, so 0.25 is read back as 25.
const char* kPhasesReply =
    R"({"status":"ok","phases":[)"
    R"({"id":2,"sounds":[{"key":"ch-tch","percentage":{"value":0.25}},{"key":"s","percentage":{"value":1}}]},)"
    R"({"id":3,"sounds":[]}]})";

class AccountsTest : public ServiceFixture {
  protected:
    // The instance and its state are static, so without this they would carry over into the next
    // test.
    void TearDown() override {
        UserAccount::destroyInstance();
        UserAccount::state = UserAccount::State::Exploring;
        ServiceFixture::TearDown();
    }
    // The id is a number and the xp is text, the reverse of how Student hands them out, so both
    // conversions are exercised.
    Student Pupil() { return Student(ParseOrDie(R"({"id":31,"name":"Zo\u00eb","xp":"120"})")); }
};

TEST_F(AccountsTest, AFreshInstallationPlaysAsTheGuestExplorer) {
    UserAccount& user = UserAccount::GetInstance();
    EXPECT_EQ(&user, &UserAccount::GetInstance());
    EXPECT_TRUE(user.isExploring());
    EXPECT_FALSE(user.isPupil());
    EXPECT_FALSE(user.isLoggedIn());
    EXPECT_EQ(user.Name(), "Guest Explorer");
    EXPECT_EQ(user.Identity().XP(), 0);
    EXPECT_EQ(user.Level(), LevelMatrix::LookupLevel(0));
    EXPECT_FALSE(user.Identity().Id());
    EXPECT_TRUE(user.Identity().phases.empty());
}

TEST_F(AccountsTest, AfterDestroyInstanceTheNextUserIsAnExplorerLoadedFromTheDevice) {
    world.log.IncludeDebug();
    UserAccount& first = UserAccount::GetInstance();
    first.Identity().SetName("Robin");
    first.Identity().SetXP(42);
    first.Identity().SaveLocal();
    EXPECT_TRUE(world.log.ContainsLine("Saving: 42"));
    first.Identity().SetXP(99);  // not saved
    UserAccount::state = UserAccount::State::Student;

    UserAccount::destroyInstance();
    engine::PlayerPrefs::Close();
    OpenStores();
    UserAccount& next = UserAccount::GetInstance();

    EXPECT_TRUE(next.isExploring());
    EXPECT_EQ(next.Name(), "Robin");
    EXPECT_EQ(next.Identity().XP(), 42);
    EXPECT_EQ(next.Level(), LevelMatrix::LookupLevel(42));
}

TEST_F(AccountsTest, APupilOfTheClassListTakesIdAndNameAsTextAndXpAsANumber) {
    Student pupil = Pupil();
    ASSERT_TRUE(pupil.Id());
    EXPECT_EQ(*pupil.Id(), "31");
    EXPECT_EQ(pupil.Name(), "Zo\u00eb");
    EXPECT_EQ(pupil.XP(), 120);
    EXPECT_EQ(pupil.Level(), LevelMatrix::LookupLevel(120));
    EXPECT_FLOAT_EQ(pupil.CurrentLevelPercent(),
                    LevelMatrix::CalculateLevelPercentageComplete(pupil.Level(), 120));

    UserAccount& user = UserAccount::GetInstance();
    user.SetIdentity(pupil);
    UserAccount::state = UserAccount::State::Student;
    EXPECT_TRUE(user.isPupil());
    EXPECT_TRUE(user.isLoggedIn());
    EXPECT_EQ(user.Name(), "Zo\u00eb");
}

TEST_F(AccountsTest, GetPhaseAddsAMissingPhaseOnceAndKeepsIt) {
    Student pupil = Pupil();
    pupil.populatePhaseData(ParseOrDie(kPhasesReply)["phases"]);
    Phase& fourth = pupil.getPhase(4);
    EXPECT_EQ(fourth.id, 4);
    EXPECT_TRUE(fourth.sounds.empty());
    fourth.GetSound("ai");
    // The same address, so the second call finds the phase and does not add another. The sound
    // added through the first reference is still there, and the total is phases 2 and 3 of the
    // reply plus this one.
    EXPECT_EQ(&pupil.getPhase(4), &fourth);
    EXPECT_EQ(pupil.getPhase(4).sounds.size(), 1u);
    EXPECT_EQ(pupil.phases.size(), 3u);
}

TEST_F(AccountsTest, PopulatePhaseDataReplacesEveryPhase) {
    Student pupil = Pupil();
    pupil.getPhase(5);
    // Of the three records the second has no id and the third repeats id 1. One phase is left, it
    // has the sound of the later record, and two errors are logged. Phase 5 from before is gone.
    pupil.populatePhaseData(
        ParseOrDie(R"([{"id":1,"sounds":[]},{"sounds":[]},)"
                   R"({"id":1,"sounds":[{"key":"a","percentage":{"value":0.5}}]}])"));
    ASSERT_EQ(pupil.phases.size(), 1u);
    EXPECT_FLOAT_EQ(pupil.getPhase(1).GetSound("a").Percentage(), 50);
    EXPECT_EQ(world.log.errors().size(), 2u) << world.log.All();

    // A phase record that cannot be read leaves no progress at all rather than half of it.
    EXPECT_THROW(
        pupil.populatePhaseData(ParseOrDie(R"([{"id":2,"sounds":[]},{"id":3,"sounds":[7]}])")),
        engine::InvalidCast);
    EXPECT_TRUE(pupil.phases.empty());
}

TEST_F(AccountsTest, LoadPhaseDataFillsThePhasesAndHandsOnTheWholeReply) {
    service.Answer("/students/phases", {200, kPhasesReply});
    // The client and the fake service need the same key, or the signature checked at the end would
    // not be valid.
    ServerAPI::setDeviceKey("class-device");
    service.SetDeviceKey("class-device");
    Student pupil = Pupil();
    // A phase that the reply does not contain, to show that the download replaces the phases and
    // does not add to them.
    pupil.getPhase(5);

    std::optional<JsonNode> reply;
    int calls = 0;
    ASSERT_TRUE(RunToEnd(pupil.loadPhaseData([&](JsonNode r) {
        ++calls;
        reply = r;
    })));

    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->Dump(), ParseOrDie(kPhasesReply).Dump());
    EXPECT_EQ(pupil.phases.size(), 2u);
    EXPECT_FALSE(pupil.phases.count(5));
    EXPECT_FLOAT_EQ(pupil.getPhase(2).GetSound("ch-tch").Percentage(), 25);
    EXPECT_FLOAT_EQ(pupil.getPhase(2).GetSound("s").Percentage(), 100);
    auto seen = service.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, "/students/phases");
    EXPECT_EQ(seen[0].body, R"({"id":"31"})");
    EXPECT_TRUE(seen[0].signatureValid);
}

TEST_F(AccountsTest, AnErrorReplyClearsThePhasesAndDoesNotCallBack) {
    struct Case {
        const char* what;
        CannedReply reply;
    };
    const Case cases[] = {
        {"refusal", {200, R"({"status":"error","message":"Unknown pupil"})"}},
        {"html page", {500, "<html>down</html>", "text/html"}},
        {"phases not a list", {200, R"({"status":"ok","phases":{"id":2}})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A service of its own for each case, so the one request counted below belongs to this
        // case and shows that the call is not repeated after a failure.
        FakeService failing;
        failing.Answer("/students/phases", c.reply);
        ASSERT_TRUE(ServiceSettings::SetBaseUrl(failing.BaseUrl()));
        Student pupil = Pupil();
        // Old progress that must be gone after the failure; without it an empty list would prove
        // nothing.
        pupil.getPhase(3);
        world.log.Clear();

        int calls = 0;
        ASSERT_TRUE(RunToEnd(pupil.loadPhaseData([&](JsonNode) { ++calls; })));

        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(pupil.phases.empty());
        EXPECT_EQ(failing.Seen().size(), 1u);
        EXPECT_FALSE(world.log.errors().empty());
    }
}

TEST_F(AccountsTest, ARecordGoneBeforeItsPhasesArriveIsNotTouched) {
    service.Answer("/students/phases", {200, kPhasesReply});
    auto pupil = std::make_unique<Student>(Pupil());
    int calls = 0;
    engine::Routine routine = pupil->loadPhaseData([&](JsonNode) { ++calls; });
    // The copy has the same id as the record the routine was made for, yet it must not be filled
    // in its place.
    Student copy = *pupil;
    // Destroyed before the routine is run, so the routine has to notice this and must not write
    // through a dangling pointer.
    pupil.reset();

    ASSERT_TRUE(RunToEnd(std::move(routine)));

    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(copy.phases.empty());
    EXPECT_TRUE(world.log.Contains("gone"));
}

TEST_F(AccountsTest, ADownloadForThePreviousPupilDoesNotFillTheNextOne) {
    service.Answer("/students/phases", {200, kPhasesReply});
    UserAccount& user = UserAccount::GetInstance();
    user.SetIdentity(Pupil());
    int calls = 0;
    engine::Routine routine = user.Identity().loadPhaseData([&](JsonNode) { ++calls; });
    // The identity changes before the routine runs. If the reply were written into whoever is the
    // identity by then, Ali would get the other pupil's progress.
    user.SetIdentity(Student(ParseOrDie(R"({"id":"32","name":"Ali","xp":3})")));

    ASSERT_TRUE(RunToEnd(std::move(routine)));

    EXPECT_EQ(calls, 0);
    EXPECT_EQ(user.Name(), "Ali");
    EXPECT_TRUE(user.Identity().phases.empty());
}

TEST_F(AccountsTest, TheExplorerHasNoPhaseProgressToDownload) {
    Student explorer;
    int calls = 0;
    engine::Routine routine = explorer.loadPhaseData([&](JsonNode) { ++calls; });
    // Without an id there is nothing to ask for, so the routine returned is not valid. Callers
    // have to check this before running it; here it is not run at all.
    EXPECT_FALSE(routine.valid());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(service.Seen().empty());
    EXPECT_FALSE(world.log.errors().empty());
}

TEST_F(AccountsTest, TheDeviceCountsAsEnrolledWhileADeviceKeyIsStored) {
    EXPECT_FALSE(Accounts::isLoggedIn());
    EXPECT_FALSE(Accounts::isParentLogin());

    ServerAPI::setDeviceKey("any");
    EXPECT_TRUE(Accounts::isLoggedIn());
    EXPECT_FALSE(Accounts::isParentLogin());
    // The parent flag comes on top of the stored key: it changes the kind of login but not whether
    // the device is enrolled.
    ServerAPI::setIsParentLogin(true);
    EXPECT_TRUE(Accounts::isLoggedIn());
    EXPECT_TRUE(Accounts::isParentLogin());

    ServerAPI::deleteDeviceKey();
    EXPECT_FALSE(Accounts::isLoggedIn());
    // A deleted key reads back as an empty string.
    EXPECT_EQ(ServerAPI::getDeviceKey(), "");
}

}  // namespace
}  // namespace velto::test

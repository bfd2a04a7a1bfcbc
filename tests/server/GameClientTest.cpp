// The game's own web service client (ServerAPI, the enrolment form, the pupil record and the
// session record) against the real service.

#include <gtest/gtest.h>

#include "games/session/GameSession.h"
#include "service/ServiceReply.h"
#include "service/Student.h"
#include "tests/server/GameClientFixture.h"
#include "harness/ServiceHarness.h"

namespace velto::test {
namespace {

using engine::JsonNode;

// Each test gets its own service, a freshly seeded school and a game client aimed at that service.
// Tests that need a signed call start with EnrolAsTeacher, since the GameClient constructor
// deletes any device key.
class GameClientTest : public testing::Test {
  protected:
    void SetUp() override {
        school = SeedSchool(service.db());
        // The client's constructor can only record a failure to open its preferences or to set the
        // service address; it becomes a test failure here, before the test body runs.
        ASSERT_TRUE(game.ok);
    }

    // Enrols through the form post and stores the returned key in ServerAPI, whose later calls are
    // signed with it. Calling it again replaces the stored key.
    void EnrolAsTeacher() {
        auto reply =
            game.PostEnrolment(ServiceEndpoints::kEnrollDevice, kTeacherEmail, kTeacherPassword);
        ASSERT_TRUE(reply.ok) << reply.message;
        ASSERT_EQ(reply.deviceKey.size(), 64u);
        EXPECT_FALSE(reply.isParent);
        ServerAPI::setDeviceKey(reply.deviceKey);
    }

    // A sequence of two games as the games master controller records it.
    static JsonNode Sequence(const std::string& playerId, int xp) {
        // The same arguments must give the same text: a test below compares the stored record with
        // a second call's Dump(). A time or random value in here would break that.
        Games::Session::GameSession session;
        session.Phase = 2;
        session.Sound = "ch-tch";
        session.PlayerID = playerId;
        session.NextGame("FindTheSound", "ch-tch");
        Games::Session::Attempt tap;
        tap.Success = true;
        tap.MetaData["sound"] = "ch";
        session.Attempt(tap);
        // The same attempt object is changed and recorded again, so the first game holds one hit
        // and one miss.
        tap.Success = false;
        tap.MetaData["sound"] = "sh";
        session.Attempt(tap);
        session.NextGame("MatchingPictures", "ch-tch");
        Games::Session::Attempt match;
        match.Success = true;
        match.MetaData["picture"] = "chip";
        // The accented letter checks that text outside ASCII survives signing, sending and
        // storing.
        match.MetaData["word"] = "caf\u00e9";
        session.Attempt(match);
        // Set after the attempts, so the record carries exactly the XP the caller asked for.
        session.XP = xp;
        return session.ToJSON();
    }

    // A call without a reply gives a text of its own, so it can't be mistaken for a reply with an
    // empty code.
    std::string Code(const std::optional<JsonNode>& reply) {
        return reply ? (*reply)["code"].AsString() : "(no reply)";
    }

    // The order of these members matters: game reads the address from service when it is built,
    // and, being destroyed first, cancels its requests while the service still exists.
    RunningService service;
    SchoolFixture school;
    GameClient game{service.BaseUrl()};
};

TEST_F(GameClientTest, EnrolListClassesPlayASequenceAndSeeTheProgress) {
    EnrolAsTeacher();

    auto classes = game.Call(ServiceEndpoints::kClasses, ServiceEndpoints::ClassesRequest());
    ASSERT_TRUE(classes);
    EXPECT_TRUE(ServiceReply::IsOk(*classes)) << classes->Dump();
    EXPECT_EQ(ServiceEndpoints::SchoolName(*classes), "Hill Primary");
    JsonNode list = ServiceEndpoints::Classes(*classes);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(ServiceEndpoints::ClassName(list[0]), "Robins");
    EXPECT_EQ(ServiceEndpoints::ClassName(list[1]), "Owls");
    JsonNode robins = ServiceEndpoints::Players(list[0]);
    ASSERT_EQ(robins.Count(), 2u);
    EXPECT_EQ(ServiceEndpoints::PupilName(robins[1]), "Zo\u00eb Ben");
    Student amara(robins[0]);
    EXPECT_EQ(amara.Name(), "Amara");
    EXPECT_EQ(amara.XP(), 0);
    ASSERT_EQ(amara.Id(), std::to_string(school.amara));
    // Each pupil of the class has a picture of their own, handed out in order.
    EXPECT_EQ(amara.AvatarKey(), "red-cat");
    EXPECT_EQ(Student(robins[1]).AvatarKey(), "orange-dog");

    // 11 XP of 15, then a lost try of the same sound: the best counts.
    for (int xp : {11, 1}) {
        auto saved = game.Call(ServiceEndpoints::kSaveSession, Sequence(*amara.Id(), xp));
        ASSERT_TRUE(saved);
        EXPECT_TRUE(ServiceReply::IsOk(*saved)) << saved->Dump();
    }

    bool called = false;
    ASSERT_TRUE(game.RunToEnd(amara.loadPhaseData([&](JsonNode) { called = true; })));
    ASSERT_TRUE(called);
    EXPECT_NEAR(amara.getPhase(2).GetSound("ch-tch").getPercentage(), 73.33333f, 0.001);
    EXPECT_EQ(amara.getPhase(3).GetSound("ch-tch").getPercentage(), 0);

    auto again = game.Call(ServiceEndpoints::kClasses, ServiceEndpoints::ClassesRequest());
    ASSERT_TRUE(again);
    EXPECT_EQ(ServiceEndpoints::PupilXp(
                  ServiceEndpoints::Players(ServiceEndpoints::Classes(*again)[0])[0]),
              12);

    // The record is kept whole, and its games and attempts as rows.
    service.db().Transact([&](server::Sql& sql) {
        auto rows = sql.Query("SELECT record FROM sessions ORDER BY id", {});
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].Text(0), Sequence(*amara.Id(), 11).Dump());
        auto attempts = sql.Query(
            "SELECT g.name, a.success, a.meta FROM session_attempts a JOIN session_games g "
            "ON g.session_id = a.session_id AND g.game_index = a.game_index "
            "WHERE a.session_id = (SELECT MIN(id) FROM sessions) "
            "ORDER BY a.game_index, a.attempt_index",
            {});
        ASSERT_EQ(attempts.size(), 3u);
        EXPECT_EQ(attempts[1].Text(0), "FindTheSound");
        EXPECT_EQ(attempts[1].Int(1), 0);
        EXPECT_EQ(attempts[2].Text(2), "{\"picture\":\"chip\",\"word\":\"caf\u00e9\"}");
    });
}

TEST_F(GameClientTest, ParentRegistrationAndWrongPasswordsAnswerAsTheScreenExpects) {
    auto wrong = game.PostEnrolment(ServiceEndpoints::kEnrollDevice, kTeacherEmail, "guess");
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.message, "Invalid email address/username or password");

    auto fresh = game.PostEnrolment(ServiceEndpoints::kRegisterAppParent, "new.parent@home.test",
                                    "long enough");
    EXPECT_TRUE(fresh.ok);
    EXPECT_TRUE(fresh.isParent);

    auto taken =
        game.PostEnrolment(ServiceEndpoints::kRegisterAppParent, kParentEmail, "not the one");
    EXPECT_FALSE(taken.ok);
    EXPECT_EQ(taken.message, "Registration failed.");
    EXPECT_FALSE(taken.firstMessage.empty());
    // Nothing the form answers tells whether an address has an account.
    EXPECT_EQ(taken.firstMessage.find("registered"), std::string::npos) << taken.firstMessage;
    auto shortForTaken =
        game.PostEnrolment(ServiceEndpoints::kRegisterAppParent, kParentEmail, "short");
    auto shortForNew =
        game.PostEnrolment(ServiceEndpoints::kRegisterAppParent, "nobody@home.test", "short");
    EXPECT_EQ(shortForTaken.firstMessage, shortForNew.firstMessage);

    // The account decides, not the path.
    auto teacherViaParentPath =
        game.PostEnrolment(ServiceEndpoints::kRegisterAppParent, kTeacherEmail, kTeacherPassword);
    EXPECT_TRUE(teacherViaParentPath.ok);
    EXPECT_FALSE(teacherViaParentPath.isParent);
    auto parentViaTeacherPath =
        game.PostEnrolment(ServiceEndpoints::kEnrollDevice, kParentEmail, kParentPassword);
    EXPECT_TRUE(parentViaTeacherPath.ok);
    EXPECT_TRUE(parentViaTeacherPath.isParent);
}

TEST_F(GameClientTest, AWrongKeyARevokedDeviceAndAnOldKeyAreRefused) {
    EnrolAsTeacher();
    const std::string key = ServerAPI::getDeviceKey();

    // The key has the length of an issued one, so what the service refuses is the signature made
    // with it.
    ServerAPI::setDeviceKey(std::string(64, '0'));
    EXPECT_EQ(Code(game.Call(ServiceEndpoints::kClasses, ServiceEndpoints::ClassesRequest())),
              "bad-signature");

    // Enrolling again revokes the key before.
    ServerAPI::setDeviceKey(key);
    EnrolAsTeacher();
    const std::string second = ServerAPI::getDeviceKey();
    // If both keys were equal, the refusal of the old one below would prove nothing.
    EXPECT_NE(second, key);
    ServerAPI::setDeviceKey(key);
    EXPECT_EQ(Code(game.Call(ServiceEndpoints::kClasses, ServiceEndpoints::ClassesRequest())),
              "bad-signature");

    // The device revokes itself with a signed request, so its current key must be back in place
    // first.
    ServerAPI::setDeviceKey(second);
    auto revoked =
        game.Call(ServiceEndpoints::kSelfRevokeDevice, ServiceEndpoints::SelfRevokeRequest());
    ASSERT_TRUE(revoked);
    EXPECT_TRUE(ServiceReply::IsOk(*revoked));
    auto after = game.Call(ServiceEndpoints::kClasses, ServiceEndpoints::ClassesRequest());
    // The request is signed with the latest key, and the answer differs from that for a wrong
    // signature: the service still knows the device and says it was revoked.
    EXPECT_EQ(Code(after), "revoked-device");
    EXPECT_EQ((*after)["status"].AsString(), "error");
}

TEST_F(GameClientTest, AReplayedRequestAndAChangedBodyAreRefused) {
    EnrolAsTeacher();
    const std::string body = Sequence(std::to_string(school.amara), 9).Dump();
    engine::HttpHeaders signedHeaders;
    // The request is signed and posted by hand, so that the very same headers can be sent twice.
    ServerAPI::signRequest(signedHeaders, body);
    httplib::Headers headers{{"PUBLIC-AUTHORIZATION", ServerAPI::GetUniqueId()}};
    for (auto& [name, value] : signedHeaders)
        headers.emplace(name, value);

    auto first = service.PostJson("/save-session", body, headers);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->body, R"({"status":"ok"})");
    auto replay = service.PostJson("/save-session", body, headers);
    ASSERT_TRUE(replay);
    EXPECT_NE(replay->body.find("\"nonce-reused\""), std::string::npos) << replay->body;

    std::string changed = body;
    // The search text has six characters, the length replaced. If the record did not contain it,
    // replace would throw, so the test can't go on with an unchanged body.
    changed.replace(changed.find("\"xp\":9"), 6, "\"xp\":15");
    engine::HttpHeaders other;
    // Signed afresh over the original body: with the old headers the reused nonce would already be
    // a reason to refuse. The header map is assigned anew because emplace would add second values
    // beside the old ones.
    ServerAPI::signRequest(other, body);
    headers = {{"PUBLIC-AUTHORIZATION", ServerAPI::GetUniqueId()}};
    for (auto& [name, value] : other)
        headers.emplace(name, value);
    auto tampered = service.PostJson("/save-session", changed, headers);
    ASSERT_TRUE(tampered);
    EXPECT_NE(tampered->body.find("\"bad-signature\""), std::string::npos) << tampered->body;

    // Only the first post was stored; the replay and the changed body left no session.
    service.db().Transact([](server::Sql& sql) { EXPECT_EQ(server::CountSessions(sql), 1); });
}

TEST_F(GameClientTest, APupilOfAnotherTeacherIsNotReachable) {
    EnrolAsTeacher();
    // Writing and reading are both tried, and both get the same code, which does not say that the
    // pupil exists elsewhere.
    auto saved =
        game.Call(ServiceEndpoints::kSaveSession, Sequence(std::to_string(school.stranger), 5));
    EXPECT_EQ(Code(saved), "unknown-pupil");
    auto phases =
        game.Call(ServiceEndpoints::kStudentPhases,
                  ServiceEndpoints::StudentPhasesRequest(std::to_string(school.stranger)));
    EXPECT_EQ(Code(phases), "unknown-pupil");
}

}  // namespace
}  // namespace velto::test

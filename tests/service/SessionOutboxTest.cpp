// Session records wait in the outbox until the service says "ok": what keeps, removes and refuses
// a record, the order they go in, and the sender's rhythm on the virtual clock.
#include "service/SessionOutbox.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/net/NetworkStatus.h"
#include "engine/storage/Outbox.h"
#include "service/OutboxSender.h"
#include "service/ServiceEndpoints.h"
#include "tests/service/ServiceFixture.h"

namespace velto::test {
namespace {

using engine::JsonNode;
using Verdict = SessionOutbox::Verdict;

JsonNode Record(int xp) {
    return JsonNode::
        Parse(R"({"xp":)" + std::to_string(xp) +
              R"(,"percentComplete":0.7333333,"phase":3,"sound":"sh","playerId":"p-\u00e9","games":[]})")
            .node;
}

class SessionOutboxTest : public ServiceFixture {
  protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        ServerAPI::setDeviceKey("outbox-key");
        service.SetDeviceKey("outbox-key");
    }
    std::vector<SeenRequest> Posts() {
        std::vector<SeenRequest> posts;
        for (auto& seen : service.Seen())
            if (seen.path == ServiceEndpoints::kSaveSession) posts.push_back(seen);
        return posts;
    }
    void Send() { ASSERT_TRUE(RunToEnd(SessionOutbox::SendWaiting())); }
};

TEST(SessionOutboxJudgeTest, OnlyOkDeliversAndOnlyAHopelessDeviceRefuses) {
    struct Case {
        const char* reply;
        Verdict verdict;
    } cases[] = {
        {R"({"status":"ok"})", Verdict::Delivered},
        {R"({"status":"ok","stored":false})", Verdict::Delivered},
        {R"({"status":"error","message":"Invalid json suppied","data":"","internal":true})",
         Verdict::Keep},
        {R"({"status":"error","message":"busy"})", Verdict::Keep},
        {R"({"status":"error","message":"no","code":"bad-signature"})", Verdict::Keep},
        {R"({"status":"error","message":"who?","code":"unknown-device"})", Verdict::Refused},
        {R"({"status":"error","message":"gone","code":"revoked-device"})", Verdict::Refused},
        {R"({"status":"error","message":"who","code":"unknown-pupil"})", Verdict::Refused},
        {R"({"status":"error","message":"eh","code":"bad-request"})", Verdict::Refused},
        {R"({"status":"error","message":"again","code":"nonce-reused"})", Verdict::Keep},
        {R"({"status":"error","message":"db","code":"internal","internal":true})", Verdict::Keep},
        {R"({"status":"error","code":"revoked-device","internal":true})", Verdict::Keep},
        {R"([{"status":"ok"}])", Verdict::Keep},
        {R"({"status":"OK"})", Verdict::Keep},
        {R"({})", Verdict::Keep},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SessionOutbox::Judge(JsonNode::Parse(c.reply).node), c.verdict) << c.reply;
}

TEST_F(SessionOutboxTest, ARecordGoesOutAsKeptWithItsKeyAndLeavesOnOk) {
    ASSERT_TRUE(SessionOutbox::Keep(Record(11)));
    auto kept = engine::Outbox::All();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].body, Record(11).Dump());
    EXPECT_EQ(kept[0].key.size(), 32u);

    Send();
    auto posts = Posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].body, kept[0].body) << "the body is sent exactly as it was kept";
    EXPECT_EQ(posts[0].Header("Idempotency-Key"), kept[0].key);
    EXPECT_TRUE(posts[0].signatureValid);
    EXPECT_EQ(SessionOutbox::Waiting(), 0u);
    EXPECT_TRUE(SessionOutbox::LastTryReachedService());
}

TEST_F(SessionOutboxTest, FailuresKeepTheRecordAndTheRetryCarriesTheSameKeyAndBody) {
    struct Failure {
        const char* name;
        CannedReply reply;
        bool reached;
    } failures[] = {
        {"an HTML error page", {500, "<html>down</html>", "text/html"}, false},
        {"an empty reply", {502, "", "text/plain"}, false},
        {"malformed JSON", {200, R"({"status":)"}, false},
        {"a passing refusal", {200, R"({"status":"error","message":"try later"})"}, true},
    };
    ASSERT_TRUE(SessionOutbox::Keep(Record(5)));
    for (const Failure& f : failures) {
        service.Answer(ServiceEndpoints::kSaveSession, f.reply);
        Send();
        EXPECT_EQ(SessionOutbox::Waiting(), 1u) << f.name;
        EXPECT_EQ(SessionOutbox::LastTryReachedService(), f.reached) << f.name;
    }
    service.Answer(ServiceEndpoints::kSaveSession, {200, R"({"status":"ok"})"});
    Send();
    EXPECT_EQ(SessionOutbox::Waiting(), 0u);

    auto posts = Posts();
    ASSERT_EQ(posts.size(), 5u);
    for (auto& post : posts) {
        EXPECT_EQ(post.body, posts[0].body);
        EXPECT_EQ(post.Header("Idempotency-Key"), posts[0].Header("Idempotency-Key"));
        EXPECT_TRUE(post.signatureValid);
    }
    EXPECT_NE(posts[0].Header("X-Authorization-Nonce"), posts[1].Header("X-Authorization-Nonce"));
}

TEST_F(SessionOutboxTest, NoConnectionKeepsEveryRecordAndTheyLaterGoOldestFirst) {
    ASSERT_TRUE(
        ServiceSettings::SetBaseUrl("http://127.0.0.1:" + std::to_string(UnusedLoopbackPort())));
    for (int xp : {1, 2, 3})
        ASSERT_TRUE(SessionOutbox::Keep(Record(xp)));
    Send();
    EXPECT_FALSE(SessionOutbox::LastTryReachedService());
    EXPECT_EQ(SessionOutbox::Waiting(), 3u);
    // The first failure ends the try: the others are not hammered at a dead address.
    EXPECT_EQ(engine::Outbox::All()[0].tries, 1);
    EXPECT_EQ(engine::Outbox::All()[1].tries, 0);

    // The records were meant for that address; the service at another waits for its own.
    ASSERT_TRUE(ServiceSettings::SetBaseUrl(service.BaseUrl()));
    ASSERT_TRUE(SessionOutbox::Keep(Record(4)));
    Send();
    ASSERT_EQ(Posts().size(), 1u);
    EXPECT_EQ(JsonNode::Parse(Posts()[0].body).node["xp"].AsInt(), 4);
    EXPECT_EQ(SessionOutbox::Waiting(), 3u);
}

TEST_F(SessionOutboxTest, ARecordRefusedForGoodIsKeptLoggedOnceAndTheNextGoesOn) {
    service.Answer(
        ServiceEndpoints::kSaveSession,
        {200, R"({"status":"error","message":"device revoked","code":"revoked-device"})"});
    ASSERT_TRUE(SessionOutbox::Keep(Record(1)));
    Send();
    EXPECT_EQ(engine::Outbox::CountRefused(), 1u);
    EXPECT_EQ(SessionOutbox::Waiting(), 0u);
    EXPECT_TRUE(world.log.Contains("refused a session record for good (device revoked)"));

    service.Answer(ServiceEndpoints::kSaveSession, {200, R"({"status":"ok"})"});
    ASSERT_TRUE(SessionOutbox::Keep(Record(2)));
    Send();
    Send();
    auto posts = Posts();
    ASSERT_EQ(posts.size(), 2u) << "a refused record is never sent again";
    EXPECT_EQ(JsonNode::Parse(posts[1].body).node["xp"].AsInt(), 2);
    EXPECT_EQ(engine::Outbox::CountRefused(), 1u);
}

TEST_F(SessionOutboxTest, OneSenderAtATime) {
    for (int xp : {1, 2})
        ASSERT_TRUE(SessionOutbox::Keep(Record(xp)));
    engine::RoutineHandle first = world.world.StartRoutine(SessionOutbox::SendWaiting());
    EXPECT_TRUE(SessionOutbox::Sending());
    ASSERT_TRUE(RunToEnd(SessionOutbox::SendWaiting())) << "a second sender ends at once";
    for (int i = 0; i < 2000 && first.IsRunning(); ++i) {
        world.Frame();
        engine::Http::Wait(10);
    }
    EXPECT_FALSE(SessionOutbox::Sending());
    EXPECT_EQ(Posts().size(), 2u);
}

TEST_F(SessionOutboxTest, TheSenderTriesAtStartThenEveryFewMinutesAndBacksOffWhileUnreachable) {
    service.Answer(ServiceEndpoints::kSaveSession, {503, "<html>maintenance</html>", "text/html"});
    ASSERT_TRUE(SessionOutbox::Keep(Record(9)));
    engine::GameObject::Create("OutboxSender")->AddComponent<OutboxSender>();
    auto sender = OutboxSender::selfObject->GetComponent<OutboxSender>();

    // Tenth-of-a-second frames; a loopback transfer ends within a few of them. Returns the time of
    // the next post, or a negative number when none came within the limit.
    auto nextPostTime = [&](int limitSeconds) {
        size_t before = Posts().size();
        for (int i = 0; i < limitSeconds * 10; ++i) {
            world.Frame(0.1);
            engine::Http::Wait(10);
            if (Posts().size() > before) return engine::Time::realtimeSinceStartup();
        }
        return -1.0f;
    };
    float last = nextPostTime(2);
    EXPECT_GE(last, 0) << "what waits goes out as soon as the app is up";
    for (float expected : {60, 120, 240, 480, 960, 1800, 1800}) {
        float at = nextPostTime(2000);
        ASSERT_GE(at, 0);
        EXPECT_NEAR(at - last, expected, 1.0f);
        last = at;
    }

    service.Answer(ServiceEndpoints::kSaveSession, {200, R"({"status":"ok"})"});
    ASSERT_GE(nextPostTime(1805), 0);
    nextPostTime(1);
    EXPECT_EQ(SessionOutbox::Waiting(), 0u);
    EXPECT_FLOAT_EQ(sender->CurrentBackOff(), 0);
    EXPECT_NEAR(sender->SecondsToNextTry(), OutboxSender::kInterval, 2);
    engine::DestroyImmediate(OutboxSender::selfObject);
}

TEST_F(SessionOutboxTest, TheSenderTriesAtOnceWhenTheNetworkIsBackInsteadOfWaitingOutItsBackOff) {
    service.Answer(ServiceEndpoints::kSaveSession, {503, "<html>maintenance</html>", "text/html"});
    ASSERT_TRUE(SessionOutbox::Keep(Record(4)));
    engine::GameObject::Create("OutboxSender")->AddComponent<OutboxSender>();
    auto sender = OutboxSender::selfObject->GetComponent<OutboxSender>();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            world.Frame(0.1);
            engine::Http::Wait(10);
        }
    };
    frames(20);
    ASSERT_EQ(Posts().size(), 1u);
    ASSERT_NEAR(sender->SecondsToNextTry(), OutboxSender::kFirstBackOff, 3);

    service.Answer(ServiceEndpoints::kSaveSession, {200, R"({"status":"ok"})"});
    frames(20);
    EXPECT_EQ(Posts().size(), 1u) << "nothing goes out during the back-off by itself";
    engine::NetworkStatus::ReportBack();
    frames(20);
    EXPECT_EQ(Posts().size(), 2u);
    EXPECT_EQ(SessionOutbox::Waiting(), 0u);
    EXPECT_FLOAT_EQ(sender->CurrentBackOff(), 0);
    engine::DestroyImmediate(OutboxSender::selfObject);
}

TEST_F(SessionOutboxTest, TheSenderLeavesRecordsAloneWhileTheDeviceIsNotEnrolled) {
    ServerAPI::deleteDeviceKey();
    ASSERT_TRUE(SessionOutbox::Keep(Record(3)));
    engine::GameObject::Create("OutboxSender")->AddComponent<OutboxSender>();
    for (int i = 0; i < 50; ++i) {
        world.Frame(0.1);
        engine::Http::Wait(5);
    }
    EXPECT_TRUE(Posts().empty());
    EXPECT_EQ(SessionOutbox::Waiting(), 1u);
    engine::DestroyImmediate(OutboxSender::selfObject);
}

}  // namespace
}  // namespace velto::test

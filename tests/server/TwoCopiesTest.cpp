// Two copies of the service on one PostgreSQL database, requests alternating between them: the
// copies share every nonce and every revocation, because neither keeps state of its own.

#include <gtest/gtest.h>

#include "tests/server/Backends.h"
#include "harness/ServiceHarness.h"

namespace velto::test {
namespace {

// Drives two RunningService objects over separate connections to one database and checks that what
// one copy records binds the other. The school and the device are set up through the first copy
// alone, so the second can know them only from the database. A single TestDevice signs for both,
// and its nonce counter moves on with each signature. CodeOf reduces a reply to its code, or to
// its status when it has none.
std::string CodeOf(const httplib::Result& result) {
    if (!result) return "(no reply)";
    auto reply = nlohmann::json::parse(result->body, nullptr, false);
    return reply.is_object() ? reply.value("code", reply.value("status", "")) : result->body;
}

TEST(TwoCopiesTest, ANonceOrARevocationAtOneCopyHoldsAtTheOther) {
    BackendData data(Backend::Postgres);
    auto dbA = data.Open();
    auto dbB = data.Open();
    // Declared after the connections, so both services stop before the databases they refer to are
    // closed.
    RunningService a(*dbA), b(*dbB);
    SchoolFixture school = SeedSchool(*dbA);
    TestDevice device = a.Enrol(school.teacherId);

    // Alternating calls each succeed.
    for (int i = 0; i < 6; ++i) {
        RunningService& copy = i % 2 ? b : a;
        EXPECT_EQ(CodeOf(copy.PostSigned(device, "/classes/classes", "{}")), "ok") << i;
    }

    const std::string body = "{}";
    // Signed once and sent twice, so both requests carry the same nonce. The signature is right
    // each time, and only the record left by the first copy can make the second refuse.
    httplib::Headers once = device.Sign(body);
    EXPECT_EQ(CodeOf(a.PostJson("/classes/classes", body, once)), "ok");
    EXPECT_EQ(CodeOf(b.PostJson("/classes/classes", body, once)), "nonce-reused");

    EXPECT_EQ(CodeOf(b.PostSigned(device, "/self-revoke-device", "[]")), "ok");
    // The revocation went through the other copy, so this one must look the device up anew for
    // each request.
    EXPECT_EQ(CodeOf(a.PostSigned(device, "/classes/classes", "{}")), "revoked-device");
    EXPECT_EQ(CodeOf(b.PostSigned(device, "/classes/classes", "{}")), "revoked-device");
}

TEST(TwoCopiesTest, AnIdempotencyKeyStoresOnceAcrossCopiesAndBackends) {
    for (Backend backend : {Backend::Sqlite, Backend::Postgres}) {
        BackendData data(backend);
        auto dbA = data.Open();
        auto dbB = data.Open();
        RunningService a(*dbA), b(*dbB);
        SchoolFixture school = SeedSchool(*dbA);
        TestDevice device = a.Enrol(school.teacherId);
        nlohmann::json record = {{"xp", 4},
                                 {"percentComplete", 0.2666667},
                                 {"phase", 2},
                                 {"sound", "s"},
                                 {"playerId", std::to_string(school.amara)},
                                 {"games", nlohmann::json::array()}};
        httplib::Headers key{{"Idempotency-Key", "3f2c-once"}};
        // Each send is signed afresh, so the nonce check passes and the idempotency key alone
        // prevents a second row. Repeats still answer "ok", which lets a client retry without
        // harm.
        for (int i = 0; i < 4; ++i) {
            RunningService& copy = i % 2 ? b : a;
            EXPECT_EQ(CodeOf(copy.PostSigned(device, "/save-session", record.dump(), key)), "ok");
        }
        EXPECT_EQ(CodeOf(a.PostSigned(device, "/save-session", record.dump(),
                                      {{"Idempotency-Key", "another"}})),
                  "ok");
        EXPECT_EQ(CodeOf(b.PostSigned(device, "/save-session", record.dump())), "ok");
        // One row for the four repeats, one for the other key and one for the save without a key
        // make three.
        dbA->Transact([](server::Sql& sql) { EXPECT_EQ(server::CountSessions(sql), 3); });
    }
}

}  // namespace
}  // namespace velto::test

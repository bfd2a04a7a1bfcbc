// The game's signed routes and the write transaction: a request is checked and parsed before it,
// a route's lookups run beside it, and what runs inside is the call's nonce and its own writes.

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <regex>
#include <set>
#include <vector>

#include "harness/ServiceHarness.h"
#include "tests/server/Backends.h"

namespace velto::test {
namespace {

using namespace server;

// Runs every statement it is given on the real connection and notes it.
class NotingSql : public Sql {
  public:
    NotingSql(Sql& inner, std::vector<std::string>& noted) : inner_(inner), noted_(noted) {}
    SqlRows Query(std::string_view sql, const SqlParams& params) override {
        noted_.emplace_back(sql);
        return inner_.Query(sql, params);
    }
    void Script(std::string_view sql) override { inner_.Script(sql); }
    DatabaseKind Kind() const override { return inner_.Kind(); }

  private:
    Sql& inner_;
    std::vector<std::string>& noted_;
};

// The real database, noting each write transaction's statements.
class NotingDatabase : public Database {
  public:
    explicit NotingDatabase(Database& inner) : inner_(inner) {}
    void Transact(const std::function<void(Sql&)>& work) override {
        // Noted whether it commits or is rolled back by a refusal: either way it waited for
        // the writer.
        inner_.Transact([&](Sql& sql) {
            std::vector<std::string> noted;
            NotingSql noting(sql, noted);
            try {
                work(noting);
            } catch (...) {
                Note(std::move(noted));
                throw;
            }
            Note(std::move(noted));
        });
    }
    void Read(const std::function<void(Sql&)>& work) override { inner_.Read(work); }
    DatabaseKind Kind() const override { return inner_.Kind(); }

    // The write transactions run since the last call, each as its statements.
    std::vector<std::vector<std::string>> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(transactions_, {});
    }

  private:
    void Note(std::vector<std::string> statements) {
        std::lock_guard lock(mutex_);
        transactions_.push_back(std::move(statements));
    }

    Database& inner_;
    std::mutex mutex_;
    std::vector<std::vector<std::string>> transactions_;
};

// The tables a transaction's statements name.
std::set<std::string> TablesOf(const std::vector<std::string>& statements) {
    std::set<std::string> tables;
    const std::regex named("(?:FROM|INTO|UPDATE|JOIN)\\s+([a-z_]+)", std::regex::icase);
    for (const std::string& s : statements)
        for (std::sregex_iterator it(s.begin(), s.end(), named), end; it != end; ++it)
            tables.insert((*it)[1]);
    return tables;
}

// A finished sequence as the game sends it, for the player it names.
std::string SaveBody(const std::string& playerId, int xp = 5) {
    return nlohmann::json{{"xp", xp},
                          {"percentComplete", 0.5},
                          {"phase", 2},
                          {"sound", "s"},
                          {"playerId", playerId},
                          {"playerName", "Ada"},
                          {"games", nlohmann::json::array()}}
        .dump();
}

std::string CodeOf(const httplib::Result& result) {
    if (!result) return "(no reply)";
    auto reply = nlohmann::json::parse(result->body, nullptr, false);
    return reply.is_object() ? reply.value("code", reply.value("status", "")) : result->body;
}

class SignedRoutesTest : public testing::TestWithParam<Backend> {
  protected:
    BackendData data{GetParam()};
    std::unique_ptr<Database> db = data.Open();
};

TEST_P(SignedRoutesTest, RefusalsTakeNoWriteAndReadsWriteOnlyTheirNonce) {
    NotingDatabase noting(*db);
    RunningService service(noting);
    SchoolFixture school = SeedSchool(*db);
    TestDevice device = service.Enrol(school.teacherId);
    TestDevice family = service.Enrol(school.parentId, true);
    noting.Take();

    struct Case {
        const char* path;
        std::string body;
        int status;
        const char* code;
        // The tables the write transaction may name; none for a call refused before it.
        std::set<std::string> writes;
        // The teacher's device unless named.
        TestDevice* from = nullptr;
    };
    const std::set<std::string> nonceOnly = {"devices", "nonces"};
    const std::string stranger = std::to_string(school.stranger);
    const std::vector<Case> cases = {
        {"/classes/classes", "[]", 400, "bad-request", {}},
        {"/classes/classes", "{", 400, "bad-request", {}},
        {"/students/phases", "{}", 400, "bad-request", {}},
        {"/students/phases", R"({"id":7})", 400, "bad-request", {}},
        {"/students/phases",
         R"({"id":")" + std::to_string(school.stranger) + "\"}",
         404,
         "unknown-pupil",
         {}},
        {"/self-revoke-device", "5", 400, "bad-request", {}},
        {"/save-session", "{}", 400, "bad-request", {}},
        {"/classes/classes", "{}", 200, "ok", nonceOnly},
        {"/students/phases", R"({"id":")" + std::to_string(school.amara) + "\"}", 200, "ok",
         nonceOnly},
        // A save names a player no device of its kind could name: refused on its face.
        {"/save-session", SaveBody(""), 404, "unknown-pupil", {}},
        {"/save-session", SaveBody("amara"), 404, "unknown-pupil", {}},
        {"/save-session", SaveBody("0"), 404, "unknown-pupil", {}},
        {"/save-session", SaveBody("-" + stranger), 404, "unknown-pupil", {}},
        {"/save-session", SaveBody(stranger + "x"), 404, "unknown-pupil", {}},
        {"/save-session", SaveBody(" " + stranger), 404, "unknown-pupil", {}},
        {"/save-session", SaveBody("99999999999999999999"), 404, "unknown-pupil", {}},
        {"/save-session", SaveBody("child-key-1"), 404, "unknown-pupil", {}},
        {"/save-session",
         SaveBody(std::to_string(school.amara)),
         404,
         "unknown-pupil",
         {},
         &family},
        {"/save-session", SaveBody("short"), 404, "unknown-pupil", {}, &family},
        {"/save-session", SaveBody("Child-Key-1"), 404, "unknown-pupil", {}, &family},
        {"/save-session", SaveBody("child/key/1"), 404, "unknown-pupil", {}, &family},
        {"/save-session", SaveBody(std::string(65, 'k')), 404, "unknown-pupil", {}, &family},
        // The record's own faults are told before its player's.
        {"/save-session", SaveBody("amara", 16), 400, "bad-request", {}},
        {"/save-session", SaveBody("short", 16), 400, "bad-request", {}, &family},
        {"/family-children", "[]", 400, "bad-request", {}},
        {"/family-children", R"({"children":[]})", 403, "unknown-pupil", {}},
        // Whether a well-formed id is this teacher's pupil is settled with the write, so that a
        // pupil removed meanwhile gets no record.
        {"/save-session",
         SaveBody(stranger),
         404,
         "unknown-pupil",
         {"classes", "devices", "nonces", "pupils"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.body + (c.from ? " (family)" : ""));
        auto result = service.PostSigned(c.from ? *c.from : device, c.path, c.body);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(CodeOf(result), c.code);
        auto transactions = noting.Take();
        if (c.writes.empty()) {
            EXPECT_TRUE(transactions.empty()) << transactions.size() << " write transactions";
        } else {
            ASSERT_EQ(transactions.size(), 1u);
            EXPECT_EQ(TablesOf(transactions[0]), c.writes);
        }
    }

    // Well-formed saves of both kinds of device are stored, with the write.
    for (auto [from, player] : {std::pair{&device, std::to_string(school.amara)},
                                std::pair{&family, std::string("child-key-1")}}) {
        SCOPED_TRACE(player);
        EXPECT_EQ(CodeOf(service.PostSigned(*from, "/save-session", SaveBody(player))), "ok");
        auto transactions = noting.Take();
        ASSERT_EQ(transactions.size(), 1u);
        EXPECT_EQ(TablesOf(transactions[0]).count("sessions"), 1u);
    }

    // A nonce used once is refused again, before the write transaction.
    const std::string body = "{}";
    httplib::Headers once = device.Sign(body);
    EXPECT_EQ(CodeOf(service.PostJson("/classes/classes", body, once)), "ok");
    noting.Take();
    EXPECT_EQ(CodeOf(service.PostJson("/classes/classes", body, once)), "nonce-reused");
    EXPECT_TRUE(noting.Take().empty());

    // A call that writes holds its own write and the nonce, nothing it could look up first.
    EXPECT_EQ(CodeOf(service.PostSigned(device, "/self-revoke-device", "[]")), "ok");
    auto transactions = noting.Take();
    ASSERT_EQ(transactions.size(), 1u);
    EXPECT_EQ(TablesOf(transactions[0]), nonceOnly);
    EXPECT_EQ(CodeOf(service.PostSigned(device, "/classes/classes", "{}")), "revoked-device");
}

TEST_P(SignedRoutesTest, ARequestSentToTwoCopiesAtOnceIsAnsweredOnce) {
    auto second = data.Open();
    RunningService a(*db), b(*second);
    SchoolFixture school = SeedSchool(*db);
    TestDevice device = a.Enrol(school.teacherId);
    const std::string phases = R"({"id":")" + std::to_string(school.amara) + "\"}";
    for (const char* path : {"/classes/classes", "/students/phases"}) {
        SCOPED_TRACE(path);
        const std::string body = std::string(path) == "/classes/classes" ? "{}" : phases;
        const httplib::Headers headers = device.Sign(body);
        std::vector<std::future<std::string>> replies;
        for (int i = 0; i < 8; ++i)
            replies.push_back(std::async(std::launch::async, [&, i] {
                return CodeOf((i % 2 ? b : a).PostJson(path, body, headers));
            }));
        std::multiset<std::string> codes;
        for (auto& reply : replies)
            codes.insert(reply.get());
        EXPECT_EQ(codes.count("ok"), 1u);
        EXPECT_EQ(codes.count("nonce-reused"), 7u);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SignedRoutesTest,
                         testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

}  // namespace
}  // namespace velto::test

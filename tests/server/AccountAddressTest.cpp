// An admin giving an account a new address to sign in with: a family whose address went to a
// teacher gets back to its page and its children, a browser signed in under the old address is
// signed out, the devices stay enrolled, and a taken or malformed address is refused, a
// registration racing the change included.

#include <gtest/gtest.h>

#include <future>
#include <regex>
#include <sstream>

#include "harness/TeacherHarness.h"
#include "server/AdminCommands.h"
#include "server/CommandLine.h"
#include "server/family/FamilyRoutes.h"
#include "tests/server/Backends.h"

namespace velto::test {
namespace {

using namespace server;

constexpr const char* kTeacherAddress = "ms.hill@school.test";
constexpr const char* kFamilyAddress = "mia.family@home.test";

std::string CodeOf(const httplib::Result& result) {
    if (!result) return "(no reply)";
    auto reply = nlohmann::json::parse(result->body, nullptr, false);
    return reply.is_object() ? reply.value("code", reply.value("status", "")) : result->body;
}

ServiceOptions WithFamilyPages() {
    ServiceOptions options = WithTeacherPages();
    options.extraRoutes.push_back(family::AddFamilyRoutes);
    return options;
}

std::string Record(const std::string& childName) {
    return R"({"xp":12,"percentComplete":0.8,"phase":2,"sound":"s","playerId":"5f0c2a9e8d7b6c1a",)"
           R"("playerName":")" +
           childName +
           R"(","games":[{"name":"FindTheSound","sound":"s","words":[],)"
           R"("attempts":[{"success":true,"meta":{}}]}]})";
}

// Runs every statement on the real connection; just before the one that gives an account its new
// address, runs a hook once.
class HookedSql : public Sql {
  public:
    HookedSql(Sql& inner, std::function<void()>& hook) : inner_(inner), hook_(hook) {}
    SqlRows Query(std::string_view sql, const SqlParams& params) override {
        if (hook_ && sql.starts_with("UPDATE accounts SET email")) std::exchange(hook_, {})();
        return inner_.Query(sql, params);
    }
    void Script(std::string_view sql) override { inner_.Script(sql); }
    DatabaseKind Kind() const override { return inner_.Kind(); }

  private:
    Sql& inner_;
    std::function<void()>& hook_;
};

class HookedDatabase : public Database {
  public:
    HookedDatabase(Database& inner, std::function<void()> hook)
        : inner_(inner), hook_(std::move(hook)) {}
    void Transact(const std::function<void(Sql&)>& work) override {
        inner_.Transact([&](Sql& sql) {
            HookedSql hooked(sql, hook_);
            work(hooked);
        });
    }
    void Read(const std::function<void(Sql&)>& work) override { inner_.Read(work); }
    DatabaseKind Kind() const override { return inner_.Kind(); }

  private:
    Database& inner_;
    std::function<void()> hook_;
};

class AccountAddressTest : public testing::TestWithParam<Backend> {
  protected:
    BackendData data{GetParam()};
    std::unique_ptr<Database> db = data.Open();
    RunningService service{*db, WithFamilyPages()};

    void SetUp() override { Admin({"add-school", "--name", "Hill Primary"}); }

    // Runs `velto-service admin … COMMAND ARGS` as the command line would; its output.
    std::string Admin(std::vector<std::string> args, const std::string& input = "",
                      Database* on = nullptr) {
        args.insert(args.begin(), {"admin", "--data-dir", "unused"});
        AdminCommand command = ParseCommandLine(args).command;
        std::istringstream in(input);
        std::ostringstream out;
        RunAdminCommand(on ? *on : *db, command, in, out);
        return out.str();
    }
    std::string Refusal(std::vector<std::string> args, Database* on = nullptr) {
        try {
            Admin(std::move(args), "", on);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        ADD_FAILURE() << "the command was not refused";
        return "";
    }
    // The device's key, or the refusal's code.
    std::string Enrol(RunningService& to, const std::string& path, const std::string& email,
                      const std::string& password, const std::string& device) {
        httplib::Params form{{"email", email}, {"password", password}, {"device", device}};
        auto reply = to.Client().Post(path, form);
        auto json = reply ? nlohmann::json::parse(reply->body, nullptr, false) : nullptr;
        if (!json.is_object()) return "(no reply)";
        if (json.value("status", "") != "ok") return json.value("code", "?");
        return json.value("deviceKey", "");
    }
    std::string Text(const std::string& sql, const SqlParams& params = {}) {
        std::string text;
        db->Read([&](Sql& s) {
            for (const SqlRow& row : s.Query(sql, params))
                text += row.Text(0) + ";";
        });
        return text;
    }
    // Who holds which address, and who is signed in where: what a refusal must leave as it was.
    std::string State() {
        return TableCounts(*db) + " " +
               Text("SELECT id || ' ' || email || ' ' || role FROM accounts ORDER BY id") +
               Text("SELECT COUNT(*) FROM web_sessions");
    }
};

TEST_P(AccountAddressTest, AFamilyWhoseAddressWentToATeacherSignsInToItsPageAgain) {
    // A parent registers the teacher's address from the game and a child plays at home.
    const std::string key = Enrol(service, "/devices/register-app-parent", kTeacherAddress,
                                  "the family's own", "home-tablet");
    ASSERT_EQ(key.size(), 64u) << key;
    TestDevice home{"home-tablet", key};
    ASSERT_EQ(CodeOf(service.PostSigned(home, "/save-session", Record("Mia"))), "ok");
    const std::string made = Admin({"add-teacher", "--school", "Hill Primary", "--email",
                                    kTeacherAddress, "--password-stdin", "--take-over"},
                                   "the school's password\n");
    std::smatch parts;
    ASSERT_TRUE(std::regex_search(made, parts, std::regex("parent (\\d+) keeps .* as \"(.*)\"")))
        << made;
    const std::string parent = parts[1], retired = parts[2];

    EXPECT_EQ(
        Admin({"set-email", "--email", retired, "--new-email", " Mia.Family@Home.TEST "}),
        "parent " + parent + ": address \"" + retired + "\" changed to " + kFamilyAddress + "\n");
    EXPECT_EQ(Admin({"set-password", "--email", kFamilyAddress, "--password-stdin"},
                    "a family's new one\n"),
              std::string("password of ") + kFamilyAddress + " set\n");

    // The family's page, signed in with the family's address over the login form.
    Browser family(service);
    ASSERT_TRUE(family.SignIn("Mia.Family@home.test", "a family's new one"));
    auto page = family.Get("/teacher/family");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("Mia"), std::string::npos) << page->body;
    // The game enrols again with it, and the child's next record joins the same child.
    TestDevice again{"home-tablet-2", Enrol(service, "/devices/enroll-device", kFamilyAddress,
                                            "a family's new one", "home-tablet-2")};
    ASSERT_EQ(again.key.size(), 64u) << again.key;
    EXPECT_EQ(CodeOf(service.PostSigned(again, "/save-session", Record("Mia"))), "ok");
    EXPECT_EQ(Text("SELECT COUNT(*) FROM sessions s JOIN pupils p ON p.id = s.pupil_id JOIN "
                   "classes c ON c.id = p.class_id WHERE c.teacher_id = ? AND p.name = 'Mia'",
                   {std::stoll(parent)}),
              "2;");
    // The teacher keeps the address and sees no family.
    Browser teacher(service);
    ASSERT_TRUE(teacher.SignIn(kTeacherAddress, "the school's password"));
    auto classes = teacher.Get("/teacher/classes");
    ASSERT_TRUE(classes);
    EXPECT_EQ(classes->body.find("Mia"), std::string::npos);
}

TEST_P(AccountAddressTest, ANewAddressSignsTheAccountOutAndLeavesItsDevicesEnrolled) {
    const std::string made =
        Admin({"add-parent", "--email", "pat@home.test", "--password-stdin"}, "pat's password\n");
    const std::string id = made.substr(7, made.find(':') - 7);
    TestDevice tablet{"tablet-1", Enrol(service, "/devices/enroll-device", "pat@home.test",
                                        "pat's password", "tablet-1")};
    ASSERT_EQ(tablet.key.size(), 64u) << tablet.key;
    Browser browser(service);
    ASSERT_TRUE(browser.SignIn("pat@home.test", "pat's password"));
    ASSERT_EQ(browser.Get("/teacher/family")->status, 200);
    // Failed logins on both addresses, the new one's lock included.
    db->Transact([&](Sql& sql) {
        for (const char* email : {"pat@home.test", "pat.new@home.test"})
            sql.Query(
                "INSERT INTO login_throttle (email, failures, first_failure_at, "
                "locked_until) VALUES (?, 5, ?, ?)",
                {std::string(email), service.now.load(), service.now.load() + 900});
    });

    testing::internal::CaptureStderr();
    const std::string said =
        Admin({"set-email", "--email", "PAT@home.test", "--new-email", "pat.new@home.test"});
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "parent " + id +
                        ": address \"pat@home.test\" changed to pat.new@home.test; 1 web sign-in "
                        "ended; 1 device stays enrolled\n");
    EXPECT_NE(log.find("account " + id +
                       " was given a new sign-in address by an admin; 1 web "
                       "session ended"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("pat"), std::string::npos) << "no address in the log: " << log;

    // The old cookie stands for nobody now.
    auto page = browser.Get("/teacher/family");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 303);
    EXPECT_EQ(page->get_header_value("Location"), "/teacher/login");
    EXPECT_EQ(Text("SELECT COUNT(*) FROM login_throttle"), "0;");
    Browser other(service);
    EXPECT_FALSE(other.SignIn("pat@home.test", "pat's password"));
    EXPECT_TRUE(other.SignIn("pat.new@home.test", "pat's password"));
    // The device's key stands for the account, whatever its address.
    EXPECT_EQ(CodeOf(service.PostSigned(tablet, "/save-session", Record("Pip"))), "ok");
    EXPECT_NE(Admin({"list"}).find("parent " + id + ": pat.new@home.test\n  device "),
              std::string::npos);
}

TEST_P(AccountAddressTest, ATakenOrMalformedAddressIsRefusedAndNothingChanges) {
    Admin({"add-teacher", "--school", "Hill Primary", "--email", "t@school.test"});
    Admin({"add-parent", "--email", "p@home.test"});
    db->Transact([&](Sql& sql) {
        sql.Query(
            "INSERT INTO web_sessions (token_hash, account_id, csrf, created_at, expires_at) "
            "SELECT 'h', id, 'c', 1, 9999999999 FROM accounts WHERE email = 'p@home.test'");
    });
    struct Case {
        const char* email;
        const char* fresh;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"p@home.test", "t@school.test", "the address t@school.test has an account already"},
        {"t@school.test", " P@Home.test ", "the address p@home.test has an account already"},
        {"p@home.test", "P@home.test", "the account's address is p@home.test already"},
        {"nobody@home.test", "n@home.test",
         "there is no account with the address nobody@home.test"},
        {"p@home.test", "mia at home.test", "mia at home.test is not an e-mail address"},
        {"p@home.test", "mia@home", "mia@home is not an e-mail address"},
        {"p@home.test", "p@home.test (parent 3 until 2027-01-03)", "is not an e-mail address"},
        {"p@home.test", "mia@home.test\nteacher 1: x@y.test", "--new-email holds a control"},
        {"p@home.test", "\x1b[31mmia@home.test", "--new-email holds a control"},
        {"p@home.test", "", "--new-email must not be empty"},
    };
    const std::string before = State();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.email) + " to " + c.fresh);
        const std::string refusal =
            Refusal({"set-email", "--email", c.email, "--new-email", c.fresh});
        EXPECT_NE(refusal.find(c.reason), std::string::npos) << refusal;
        EXPECT_EQ(refusal.find('\n'), std::string::npos) << refusal;
    }
    EXPECT_EQ(State(), before);
}

TEST_P(AccountAddressTest, ARegistrationRacingTheChangeLeavesTheAddressWithOneAccount) {
    Admin({"add-parent", "--email", "p@home.test"});
    std::unique_ptr<Database> rivalDb = data.Open();
    RunningService rival{*rivalDb};
    std::future<std::string> registration;
    // The game registers the address from another copy of the service, between the command's
    // check that the address is free and its change of the account.
    HookedDatabase hooked(*db, [&] {
        registration = std::async(std::launch::async, [&] {
            return Enrol(rival, "/devices/register-app-parent", kFamilyAddress,
                         "someone's password", "their-tablet");
        });
        // PostgreSQL lets it commit in the meantime; SQLite's writer, held by the change, makes
        // it wait for the change's commit.
        if (GetParam() == Backend::Postgres) registration.wait();
    });
    std::string outcome;
    try {
        outcome = Admin({"set-email", "--email", "p@home.test", "--new-email", kFamilyAddress}, "",
                        &hooked);
    } catch (const std::runtime_error& e) {
        outcome = e.what();
    }
    ASSERT_TRUE(registration.valid()) << outcome;
    const std::string registered = registration.get();
    EXPECT_EQ(Text("SELECT COUNT(*) FROM accounts WHERE email = ?", {kFamilyAddress}), "1;");
    if (GetParam() == Backend::Postgres) {
        EXPECT_EQ(registered.size(), 64u) << registered;
        EXPECT_EQ(outcome,
                  std::string("the address ") + kFamilyAddress + " has an account already");
        EXPECT_EQ(Text("SELECT self_registered FROM accounts WHERE email = ?", {kFamilyAddress}),
                  "1;");
        EXPECT_EQ(Text("SELECT COUNT(*) FROM accounts WHERE email = 'p@home.test'"), "1;");
    } else {
        EXPECT_EQ(registered, "registration");
        EXPECT_EQ(outcome.rfind("parent ", 0), 0u) << outcome;
        EXPECT_EQ(Text("SELECT self_registered FROM accounts WHERE email = ?", {kFamilyAddress}),
                  "0;");
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, AccountAddressTest,
                         testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

}  // namespace
}  // namespace velto::test

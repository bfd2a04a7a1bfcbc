// An admin adding a teacher whose address a parent registered first from the game: told who holds
// it, and with --take-over the teacher gets it while the family's children and records stay whole
// under their own account, which nobody can use until an admin gives it a password.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "harness/ServiceHarness.h"
#include "server/AdminCommands.h"
#include "server/CommandLine.h"
#include "tests/server/Backends.h"

namespace velto::test {
namespace {

using namespace server;

constexpr const char* kAddress = "ms.hill@school.test";
constexpr const char* kFamilyPassword = "the family's own";
constexpr const char* kTeacherPassword2 = "the school's password";

std::string CodeOf(const httplib::Result& result) {
    if (!result) return "(no reply)";
    auto reply = nlohmann::json::parse(result->body, nullptr, false);
    return reply.is_object() ? reply.value("code", reply.value("status", "")) : result->body;
}

class TeacherAddressTest : public testing::TestWithParam<Backend> {
  protected:
    BackendData data{GetParam()};
    std::unique_ptr<Database> db = data.Open();
    RunningService service{*db};

    void SetUp() override { Admin({"add-school", "--name", "Hill Primary"}); }

    // Runs an admin command as `velto-service admin … COMMAND ARGS` would; its output.
    std::string Admin(std::vector<std::string> args, const std::string& input = "") {
        args.insert(args.begin(), {"admin", "--data-dir", "unused"});
        AdminCommand command = ParseCommandLine(args).command;
        std::istringstream in(input);
        std::ostringstream out;
        RunAdminCommand(*db, command, in, out);
        return out.str();
    }
    // The refusal's one line, or a failure when the command went through.
    std::string Refusal(std::vector<std::string> args, const std::string& input = "") {
        try {
            Admin(std::move(args), input);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        ADD_FAILURE() << "the command was not refused";
        return "";
    }
    std::string Enrol(const std::string& email, const std::string& password,
                      const std::string& path = "/devices/enroll-device") {
        httplib::Params form{{"email", email}, {"password", password}, {"device", "tablet-1"}};
        auto result = service.Client().Post(path, form);
        auto reply = result ? nlohmann::json::parse(result->body, nullptr, false) : nullptr;
        if (!reply.is_object()) return "(no reply)";
        if (reply.value("status", "") != "ok") return reply.value("code", "?");
        return reply.value("isParent", false) ? "parent" : "teacher";
    }
    std::int64_t Count(const std::string& sql, const SqlParams& params = {}) {
        std::int64_t n = 0;
        db->Transact([&](Sql& s) { n = s.Query(sql, params).at(0).Int(0); });
        return n;
    }
};

TEST_P(TeacherAddressTest, AParentsRegistrationIsNamedThenTakenOverWithItsFamilyKept) {
    // Someone registers the teacher's address from the game and plays at home.
    httplib::Params form{
        {"email", "Ms.Hill@School.test"}, {"password", kFamilyPassword}, {"device", "home-tablet"}};
    auto registered = service.Client().Post("/devices/register-app-parent", form);
    ASSERT_TRUE(registered);
    auto reply = nlohmann::json::parse(registered->body);
    ASSERT_EQ(reply.value("status", ""), "ok") << registered->body;
    TestDevice home{"home-tablet", reply.value("deviceKey", "")};
    const std::string record =
        R"({"xp":12,"percentComplete":0.8,"phase":2,"sound":"s","playerId":"5f0c2a9e8d7b6c1a",)"
        R"("playerName":"Mia","games":[{"name":"FindTheSound","sound":"s","words":[],)"
        R"("attempts":[{"success":true,"meta":{}}]}]})";
    ASSERT_EQ(CodeOf(service.PostSigned(home, "/save-session", record)), "ok");
    const std::int64_t parent = Count("SELECT id FROM accounts WHERE email = ?", {kAddress});
    db->Transact([&](Sql& sql) {
        sql.Query(
            "INSERT INTO web_sessions (token_hash, account_id, csrf, created_at, expires_at) "
            "VALUES ('h', ?, 'c', 1, 9999999999)",
            {parent});
    });

    const std::string before = TableCounts(*db);
    const std::vector<std::string> addTeacher = {"add-teacher", "--school", "Hill Primary",
                                                 "--email",     kAddress,   "--password-stdin"};
    const std::string refusal = Refusal(addTeacher, std::string(kTeacherPassword2) + "\n");
    EXPECT_TRUE(std::regex_search(
        refusal, std::regex("^the address ms.hill@school.test is held by a parent account "
                            "registered from the game on \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d UTC "
                            "\\(1 child, 1 record, 1 enrolled device\\); .*--take-over")))
        << refusal;
    EXPECT_EQ(refusal.find('\n'), std::string::npos);
    EXPECT_EQ(TableCounts(*db), before) << "a refusal changes nothing";
    EXPECT_EQ(Enrol(kAddress, kFamilyPassword), "parent");

    std::vector<std::string> takeOver = addTeacher;
    takeOver.push_back("--take-over");
    const std::string made = Admin(takeOver, std::string(kTeacherPassword2) + "\n");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(
        made, parts,
        std::regex("teacher (\\d+): ms.hill@school.test\nparent " + std::to_string(parent) +
                   " keeps its 1 child and 1 record as \"(ms.hill@school.test \\(parent " +
                   std::to_string(parent) +
                   " until \\d{4}-\\d\\d-\\d\\d\\))\"; 2 devices unlinked\n")))
        << made;
    const std::string retired = parts[2];

    // The address is the teacher's, with the admin's password only.
    EXPECT_EQ(Enrol(kAddress, kTeacherPassword2), "teacher");
    EXPECT_EQ(Enrol(kAddress, kFamilyPassword), "wrong-login");
    EXPECT_EQ(Enrol(retired, kFamilyPassword), "wrong-login");
    EXPECT_EQ(Enrol(kAddress, kFamilyPassword, "/devices/register-app-parent"), "registration");
    // The family's device and sign-ins work no more, and none of it reaches the teacher.
    EXPECT_EQ(CodeOf(service.PostSigned(home, "/save-session", record)), "revoked-device");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM web_sessions WHERE account_id = ?", {parent}), 0);
    const std::int64_t teacher = std::stoll(parts[1]);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM classes WHERE teacher_id = ?", {teacher}), 0);
    // The family's child and record are kept, with the parent's account.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM accounts WHERE email = ?", {retired}), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sessions s JOIN pupils p ON p.id = s.pupil_id JOIN "
                    "classes c ON c.id = p.class_id WHERE c.teacher_id = ? AND p.name = 'Mia'",
                    {parent}),
              1);
    const std::string list = Admin({"list"});
    EXPECT_NE(list.find("  teacher " + std::to_string(teacher) + ": ms.hill@school.test\n"),
              std::string::npos)
        << list;
    EXPECT_NE(list.find("parent " + std::to_string(parent) + ": " + retired +
                        "\n  2 unlinked devices\n  child "),
              std::string::npos)
        << list;
    // The children show with their family, not under a school of their own.
    EXPECT_NE(list.find(": Mia (12 XP)\n"), std::string::npos) << list;
    EXPECT_EQ(list.find("Velto families"), std::string::npos) << list;

    // The admin gives the family a password again; the account is theirs under its new name.
    Admin({"set-password", "--email", retired, "--password-stdin"}, "a family's new one\n");
    EXPECT_EQ(Enrol(retired, "a family's new one"), "parent");
}

TEST_P(TeacherAddressTest, OnlyAParentsOwnRegistrationCanBeTakenOver) {
    Admin({"add-teacher", "--school", "Hill Primary", "--email", "t@school.test"});
    Admin({"add-parent", "--email", "p@home.test"});
    // A parent made before the service noted how: possibly the game's, so named and offered.
    db->Transact([&](Sql& sql) {
        CreateAccount(sql, Role::Parent, "old@home.test", "old", ParentHash(), std::nullopt, 1);
    });
    struct Case {
        const char* email;
        bool takeOver;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"t@school.test", false, "the address t@school.test has an account already"},
        {"t@school.test", true, "the address t@school.test has an account already"},
        {"p@home.test", false, "the address p@home.test has an account already"},
        {"p@home.test", true, "--take-over takes only a parent's own registration"},
        {"old@home.test", false,
         "the address old@home.test is held by a parent account made on 1970-01-01 00:00 UTC "
         "(0 children, 0 records, 0 enrolled devices)"},
    };
    const std::string before = TableCounts(*db);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.email) + (c.takeOver ? " --take-over" : ""));
        std::vector<std::string> args = {"add-teacher", "--school", "Hill Primary", "--email",
                                         c.email};
        if (c.takeOver) args.push_back("--take-over");
        EXPECT_NE(Refusal(args).find(c.reason), std::string::npos);
    }
    EXPECT_EQ(TableCounts(*db), before);
    EXPECT_TRUE(std::regex_match(
        Admin(
            {"add-teacher", "--school", "Hill Primary", "--email", "old@home.test", "--take-over"}),
        std::regex(
            "teacher \\d+: old@home.test password \\S{16}\nparent \\d+ keeps its 0 "
            "children and 0 records as \"old@home.test \\(parent \\d+ until [-0-9]+\\)\"\n")));
}

INSTANTIATE_TEST_SUITE_P(Backends, TeacherAddressTest,
                         testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

}  // namespace
}  // namespace velto::test

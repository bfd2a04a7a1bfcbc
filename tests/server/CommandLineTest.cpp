// velto-service as a school's admin runs it: its options, its refusals (one line, non-zero exit),
// the demo school and the admin commands.

#include <gtest/gtest.h>

#include <regex>

#include "tests/server/Process.h"
#include "harness/ServiceHarness.h"

namespace velto::test {
namespace {

// A refusal is one line naming the program, and a non-zero exit.
void ExpectRefusal(const ProcessResult& r, const std::string& reason) {
    // Any non-zero status will do. regex_match must cover the whole of standard error, so an empty
    // message, a second line or a missing final newline fails as well as a missing prefix.
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(std::regex_match(r.err, std::regex("velto-service: [^\n]+\n"))) << r.err;
    EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
}

TEST(CommandLineTest, BadOptionsAndUnusableAddressesAreRefusedOnOneLine) {
    TempFolder folder;
    RunningService busy;
    const std::string file = folder / "a-file";
    std::fclose(std::fopen(file.c_str(), "w"));
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--listen", "127.0.0.1"}, "--listen takes HOST:PORT"},
        {{"--listen", "127.0.0.1:99999", "--data-dir", folder.path()}, "from 1 to 65535"},
        {{"--listen", "127.0.0.1:8787"}, "--data-dir"},
        {{"--data-dir", folder.path(), "--cert", "c.pem"}, "both --cert and --key"},
        {{"--data-dir", folder.path(), "--listen", "0.0.0.0:8787"}, "loopback address only"},
        {{"--data-dir", folder.path(), "--listen", "127.0.0.1:" + std::to_string(busy.Port())},
         "the port is in use"},
        {{"--data-dir", file + "/inside"}, "cannot create the data folder"},
        {{"--database", "postgresql://velto@127.0.0.1:1/none"}, "cannot connect to PostgreSQL"},
        {{"--database", "mysql://x"}, "must start with postgresql://"},
        {{"admin", "--data-dir", folder.path()}, "admin needs a command"},
        {{"admin", "--data-dir", folder.path(), "fly"}, "unknown admin command"},
        {{"admin", "--data-dir", folder.path(), "add-class", "--name", "X"}, "needs --teacher"},
        {{"admin", "--data-dir", folder.path(), "add-class", "--teacher", "no@one.test", "--name",
          "X"},
         "no teacher"},
        {{"admin", "--data-dir", folder.path(), "add-school", "--name", "Hill\nschool 9: Fake"},
         "control character"},
        {{"admin", "--data-dir", folder.path(), "add-school", "--name", "Red\x1b[31m"},
         "control character"},
        {{"admin", "--data-dir", folder.path(), "revoke-device", "--device", "t", "--keep-devices"},
         "takes no --keep-devices"},
        {{"admin", "--data-dir", folder.path(), "add-parent", "--email", "a@b.test", "--take-over"},
         "takes no --take-over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        ExpectRefusal(RunService(c.args), c.reason);
    }
    ProcessResult help = RunService({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage:"), std::string::npos);
}

TEST(CommandLineTest, TheDemoPrintsItsAccountsWhichEnrolADevice) {
    TempFolder folder;
    int port = 0;
    {
        // The probe lives only in this block. It has to be gone before the service starts, because
        // the service binds the same port number.
        RunningService probe;
        port = probe.Port();
    }
    Process service(VELTO_SERVICE_BINARY, {"--listen", "127.0.0.1:" + std::to_string(port),
                                           "--data-dir", folder.path(), "--demo", "--quiet"});
    ASSERT_TRUE(service.WaitForLine("listening on")) << service.out;
    std::smatch teacher, parent;
    // The first group matches the start of the output or a line break, so the email is group 2 and
    // the password group 3.
    ASSERT_TRUE(std::regex_search(service.out, teacher,
                                  std::regex("(^|\n)demo teacher: (\\S+@\\S+) (\\S+)\n")))
        << service.out;
    ASSERT_TRUE(std::regex_search(service.out, parent,
                                  std::regex("(^|\n)demo parent: (\\S+@\\S+) (\\S+)\n")));

    httplib::Client client("127.0.0.1", port);
    // Logs in with a form post and returns the parsed reply. A body that is not JSON gives a
    // discarded value instead of an exception, and no reply gives a null one. The client is
    // captured by reference and used again for the second start, which listens on the same port.
    auto enrol = [&](const std::string& email, const std::string& password) {
        httplib::Params form{{"loginMethod", "true"},
                             {"email", email},
                             {"password", password},
                             {"device", "demo-tablet"}};
        auto result = client.Post("/devices/enroll-device", form);
        return result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json();
    };
    auto asTeacher = enrol(teacher[2], teacher[3]);
    EXPECT_EQ(asTeacher.value("status", ""), "ok") << asTeacher.dump();
    // The default is the opposite of the expected value, so a reply without the field fails here.
    // The parent check below does the same with false.
    EXPECT_EQ(asTeacher.value("isParent", true), false);
    EXPECT_EQ(enrol(parent[2], parent[3]).value("isParent", false), true);

    // SIGTERM here and SIGINT at the end of the test must both lead to an orderly exit with status
    // 0.
    service.Signal(SIGTERM);
    ProcessResult end = service.Finish();
    EXPECT_EQ(end.status, 0) << end.err;
    // The passwords are printed on standard output only, never logged.
    EXPECT_EQ(end.err.find(teacher[3].str()), std::string::npos);

    // A second start keeps the school and gives new passwords.
    Process again(VELTO_SERVICE_BINARY, {"--listen", "127.0.0.1:" + std::to_string(port),
                                         "--data-dir", folder.path(), "--demo", "--quiet"});
    // This start uses the same port and data folder as the first, so it meets the accounts stored
    // there.
    ASSERT_TRUE(again.WaitForLine("listening on"));
    EXPECT_EQ(again.out.find(teacher[3].str()), std::string::npos);
    std::smatch fresh;
    ASSERT_TRUE(std::regex_search(again.out, fresh,
                                  std::regex("(^|\n)demo teacher: (\\S+@\\S+) (\\S+)\n")));
    // The same device name enrols a second time, now with the new password, so the printed
    // password must be the one the stored account accepts.
    EXPECT_EQ(enrol(fresh[2], fresh[3]).value("status", ""), "ok");
    again.Signal(SIGINT);
    EXPECT_EQ(again.Finish().status, 0);
}

TEST(CommandLineTest, AdminCommandsBuildASchool) {
    TempFolder folder;
    auto admin = [&](std::vector<std::string> args, const std::string& input = "") {
        args.insert(args.begin(), {"admin", "--data-dir", folder.path()});
        ProcessResult r = RunService(args, input);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    admin({"add-school", "--name", "Hill Primary"});
    admin({"add-teacher", "--school", "Hill Primary", "--email", "Ms.Hill@School.test",
           "--password-stdin"},
          "a long password\n");
    std::string made = admin({"add-parent", "--email", "pat@home.test"});
    EXPECT_TRUE(std::regex_search(made, std::regex("pat@home.test password \\S{16}\n"))) << made;
    admin({"add-class", "--teacher", "ms.hill@school.test", "--name", "Robins"});
    EXPECT_EQ(admin({"add-pupil", "--teacher", "ms.hill@school.test", "--class", "Robins", "--name",
                     "Amara"}),
              "pupil 1: Amara (red-cat)\n");
    EXPECT_EQ(admin({"add-pupil", "--teacher", "ms.hill@school.test", "--class", "Robins", "--name",
                     "Ben", "--avatar", "green-frog"}),
              "pupil 2: Ben (green-frog)\n");
    ExpectRefusal(RunService({"admin", "--data-dir", folder.path(), "add-pupil", "--teacher",
                              "ms.hill@school.test", "--class", "Robins", "--name", "Cy",
                              "--avatar", "pink-unicorn"}),
                  "--avatar takes a picture's key such as red-cat");
    std::string list = admin({"list"});
    EXPECT_NE(list.find("teacher 1: ms.hill@school.test"), std::string::npos) << list;
    EXPECT_NE(list.find("      pupil 1: Amara (0 XP, red-cat)"), std::string::npos) << list;
    EXPECT_NE(list.find("      pupil 2: Ben (0 XP, green-frog)"), std::string::npos) << list;
    EXPECT_EQ(list.find("Cy"), std::string::npos) << list;
    EXPECT_NE(list.find("parent 2: pat@home.test"), std::string::npos) << list;

    std::string key = admin({"enrol-device", "--email", "ms.hill@school.test", "--device", "tab1"});
    EXPECT_TRUE(std::regex_match(key, std::regex("[0-9a-f]{64}\n"))) << key;
    admin({"revoke-device", "--device", "tab1"});
    ExpectRefusal(
        RunService({"admin", "--data-dir", folder.path(), "revoke-device", "--device", "tab1"}),
        "no enrolled device");
    ExpectRefusal(
        RunService({"admin", "--data-dir", folder.path(), "add-school", "--name", "Hill Primary"}),
        "exists already");
    ExpectRefusal(RunService({"admin", "--data-dir", folder.path(), "add-teacher", "--school",
                              "Hill Primary", "--email", "x@y.test", "--password-stdin"},
                             "short\n"),
                  "at least 8 characters");
}

TEST(CommandLineTest, ANewPasswordSignsTheAccountOutAndUnlinksItsDevices) {
    TempFolder folder;
    auto admin = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"admin", "--data-dir", folder.path()});
        ProcessResult r = RunService(args, "a new long password\n");
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    admin({"add-school", "--name", "Hill Primary"});
    admin({"add-teacher", "--school", "Hill Primary", "--email", "hill@school.test",
           "--password-stdin"});
    admin({"enrol-device", "--email", "hill@school.test", "--device", "tab1"});
    admin({"enrol-device", "--email", "hill@school.test", "--device", "tab2"});
    std::string list = admin({"list"});
    EXPECT_TRUE(std::regex_search(list, std::regex("\n    device \\d+: tab1 \\(enrolled ")))
        << list;

    auto signedIn = [&] {
        auto db = server::OpenDatabase("", folder.path());
        db->Transact([](server::Sql& sql) {
            sql.Query(
                "INSERT INTO web_sessions (token_hash, account_id, csrf, created_at, expires_at) "
                "VALUES ('h', 1, 'c', 1, 9999999999)");
        });
    };
    auto state = [&] {
        auto db = server::OpenDatabase("", folder.path());
        std::string s;
        db->Transact([&](server::Sql& sql) {
            s = "sessions=" + sql.Query("SELECT COUNT(*) FROM web_sessions").at(0).Text(0) +
                " devices=" +
                sql.Query("SELECT COUNT(*) FROM devices WHERE revoked_at IS NULL").at(0).Text(0);
        });
        return s;
    };
    signedIn();
    EXPECT_EQ(admin({"set-password", "--email", "hill@school.test", "--password-stdin",
                     "--keep-devices"}),
              "password of hill@school.test set\n");
    EXPECT_EQ(state(), "sessions=0 devices=2");
    signedIn();
    EXPECT_EQ(admin({"set-password", "--email", "hill@school.test", "--password-stdin"}),
              "password of hill@school.test set\n2 devices unlinked; enrol again with the new "
              "password\n");
    EXPECT_EQ(state(), "sessions=0 devices=0");
    EXPECT_NE(admin({"list"}).find("    2 unlinked devices\n"), std::string::npos);
}

TEST(CommandLineTest, ANewAddressIsOneLineOfOutputAndOneOfLogWithTheAccountsNumber) {
    TempFolder folder;
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"admin", "--data-dir", folder.path()});
        return RunService(args);
    };
    run({"add-parent", "--email", "p@home.test"});
    run({"add-parent", "--email", "q@home.test"});
    ProcessResult r = run({"set-email", "--email", "p@home.test", "--new-email", "p2@home.test"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "parent 1: address \"p@home.test\" changed to p2@home.test\n");
    EXPECT_TRUE(
        std::regex_match(r.err, std::regex("\\S+Z account 1 was given a new sign-in address "
                                           "by an admin; 0 web sessions ended\n")))
        << r.err;
    ExpectRefusal(run({"set-email", "--email", "p2@home.test", "--new-email", "q@home.test"}),
                  "the address q@home.test has an account already");
    ExpectRefusal(run({"set-email", "--email", "p2@home.test"}), "set-email needs --new-email");
}

}  // namespace
}  // namespace velto::test

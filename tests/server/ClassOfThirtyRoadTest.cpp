// A class of thirty as a school makes it, with velto-service's admin commands, and the game itself,
// headless, on a fresh data folder each time: its autoplayer enrols the device as the teacher
// (gear, parent gate, enrolment screen), finds a pupil's class and scrolls the name list to them as
// a finger would, signs in and plays; the service stores the sequence under that pupil.

#include <gtest/gtest.h>

#include "server/Service.h"
#include "server/storage/Database.h"
#include "tests/server/Process.h"
#include "harness/ServiceHarness.h"
#include "harness/LoopbackPort.h"

namespace velto::test {
namespace {

constexpr const char* kTeacher = "ms.hill@school.test";
constexpr const char* kPassword = "a long password";

std::string PupilName(int n) {
    return "Pupil " + std::to_string(n);
}

TEST(ClassOfThirty, TheGameEnrolsItselfAndSignsInTheFirstMiddleAndLastPupil) {
    TempFolder data;
    auto admin = [&](std::vector<std::string> args, const std::string& input = "") {
        args.insert(args.begin(), {"admin", "--data-dir", data.path()});
        ProcessResult r = RunService(args, input);
        ASSERT_EQ(r.status, 0) << r.err;
    };
    admin({"add-school", "--name", "Hill Primary"});
    admin({"add-teacher", "--school", "Hill Primary", "--email", kTeacher, "--password-stdin"},
          std::string(kPassword) + "\n");
    // A small class comes first in the list, so the pupils of the big one are a class away.
    admin({"add-class", "--teacher", kTeacher, "--name", "Owls"});
    for (const char* name : {"Grace", "Ivo"})
        admin({"add-pupil", "--teacher", kTeacher, "--class", "Owls", "--name", name});
    admin({"add-class", "--teacher", kTeacher, "--name", "Robins"});
    for (int n = 1; n <= 30; ++n)
        admin({"add-pupil", "--teacher", kTeacher, "--class", "Robins", "--name", PupilName(n)});

    auto db = server::OpenDatabase("", data.path());
    server::ServiceOptions options;
    options.port = UnusedLoopbackPort();
    server::Service service(*db, options);
    service.Listen();
    service.Start();
    const std::string url = "http://127.0.0.1:" + std::to_string(options.port);

    auto storedFor = [&](const std::string& name) {
        std::int64_t n = 0;
        db->Transact([&](server::Sql& sql) {
            n = sql.Query(
                       "SELECT COUNT(*) FROM sessions s JOIN pupils p ON p.id = s.pupil_id "
                       "WHERE p.name = ?",
                       {name})
                    .at(0)
                    .Int(0);
        });
        return n;
    };
    for (int n : {1, 15, 30}) {
        SCOPED_TRACE(PupilName(n));
        TempFolder fresh;
        Process game(
            VELTO_GAME_BINARY,
            {"--headless", "--service", url, "--asset-host",
             std::string("file://") + VELTO_ASSETHOST_DIR, "--data-dir", fresh.path(), "--autoplay",
             "1", "--autoplay-teacher", std::string(kTeacher) + " " + kPassword, "--autoplay-pupil",
             PupilName(n), "--seed", std::to_string(n)});
        ProcessResult r = game.Finish();
        ASSERT_EQ(r.status, 0) << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
        EXPECT_EQ(storedFor(PupilName(n)), 1)
            << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
    }
    EXPECT_EQ(storedFor("Grace"), 0);
}

}  // namespace
}  // namespace velto::test

// The class page of the teacher's pages (what to teach next, the class map, the pupils) for a
// class of 30 pupils with 200 sequences each, over loopback HTTP from a signed-in browser, for all
// time and for this week, the class on one sound, and one pupil's map. Prints the median and the
// slowest of 25 requests each.
//   bench_teacher_map [--pupils N] [--sequences N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "server/Log.h"
#include "server/teacher/TermSeed.h"
#include "harness/TeacherHarness.h"

namespace {

using namespace velto;
using Clock = std::chrono::steady_clock;

void Measure(const char* label, test::Browser& browser, const std::string& path) {
    std::vector<double> ms;
    for (int i = 0; i < 25; ++i) {
        auto start = Clock::now();
        auto r = browser.Get(path);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!r || r->status != 200) {
            std::printf("%s: request failed\n", label);
            return;
        }
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s median %7.1f ms   slowest %7.1f ms   (goal: under 200 ms)\n", label,
                ms[ms.size() / 2], ms.back());
}

}  // namespace

int main(int argc, char** argv) {
    int pupils = 30, sequences = 200;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string arg = argv[i];
        if (arg == "--pupils") pupils = std::stoi(argv[i + 1]);
        if (arg == "--sequences") sequences = std::stoi(argv[i + 1]);
    }
    server::SetQuiet(true);
    test::RunningService service{test::WithTeacherPages()};
    test::SeedSchool(service.db());
    server::teacher::TermSeedOptions options;
    options.teacherEmail = test::kTeacherEmail;
    options.className = "Benchmark class";
    options.pupils = pupils;
    options.sequencesPerPupil = sequences;
    auto seedStart = Clock::now();
    std::int64_t classId = server::teacher::SeedTerm(service.db(), options, service.now);
    std::printf("seeded %d pupils x %d sequences in %.1f s\n", pupils, sequences,
                std::chrono::duration<double>(Clock::now() - seedStart).count());

    test::Browser browser(service);
    if (!browser.SignIn(test::kTeacherEmail, test::kTeacherPassword)) {
        std::printf("could not sign in\n");
        return 1;
    }
    Measure("class page (map, teach next)", browser, "/teacher/classes/" + std::to_string(classId));
    // A window is added up from the sessions themselves, not from the kept totals.
    Measure("class page, this week", browser,
            "/teacher/classes/" + std::to_string(classId) + "?when=week");
    Measure("class on one sound (wrong answers)", browser,
            "/teacher/classes/" + std::to_string(classId) + "/sound?phase=2&sound=s");
    Measure("class results as CSV", browser,
            "/teacher/classes/" + std::to_string(classId) + "/results.csv");
    std::int64_t pupil = 0;
    service.db().Transact([&](server::Sql& sql) {
        pupil = sql.Query("SELECT MIN(id) FROM pupils WHERE class_id = ?", {classId}).at(0).Int(0);
    });
    Measure("one pupil's map", browser, "/teacher/pupils/" + std::to_string(pupil));
    return 0;
}

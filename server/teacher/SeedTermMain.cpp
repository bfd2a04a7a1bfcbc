// velto-seed-term: a term of made-up results for one class of a teacher, for a look at the
// teacher's pages and for their benchmark.
//   velto-seed-term --data-dir DIR [--database URL] --teacher EMAIL [--class NAME]
//                   [--pupils N] [--sequences N] [--seed N]

#include <chrono>
#include <cstdio>
#include <string>

#include "server/storage/Database.h"
#include "server/teacher/TermSeed.h"

// Options come in name and value pairs, so each round of the loop takes two arguments, and a
// repeated option overwrites the earlier one. Every std::exception thrown on the way, a bad number
// from std::stoi included, ends as one line on stderr and exit code 1.
int main(int argc, char** argv) {
    using namespace velto::server;
    std::string dataDir, database;
    teacher::TermSeedOptions options;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // Tested before the name is looked at, so an unknown word standing last is reported as
            // needing a value, not as an unknown option.
            if (i + 1 >= argc) throw std::runtime_error(arg + " needs a value");
            const std::string value = argv[++i];
            if (arg == "--data-dir")
                dataDir = value;
            else if (arg == "--database")
                database = value;
            else if (arg == "--teacher")
                options.teacherEmail = value;
            else if (arg == "--class")
                options.className = value;
            else if (arg == "--pupils")
                options.pupils = std::stoi(value);
            else if (arg == "--sequences")
                options.sequencesPerPupil = std::stoi(value);
            else if (arg == "--seed")
                options.seed = static_cast<std::uint32_t>(std::stoul(value));
            else
                throw std::runtime_error("unknown option " + arg);
        }
        // One of the two places for the data is enough; when both are given, both go to
        // OpenDatabase.
        if (options.teacherEmail.empty() || (dataDir.empty() && database.empty()))
            throw std::runtime_error("--teacher and --data-dir (or --database) are needed");
        auto db = OpenDatabase(database, dataDir);
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        // The time is whole seconds since the epoch, passed in rather than read inside SeedTerm.
        std::int64_t id = teacher::SeedTerm(*db, options, now);
        std::printf("class %lld: %d pupils, %d sequences each\n", static_cast<long long>(id),
                    options.pupils, options.sequencesPerPupil);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velto-seed-term: %s\n", e.what());
        return 1;
    }
}

// Signed "/save-session" requests per second and their latency, from 50 concurrent clients (each
// a device of its own on a kept-alive connection), against the real service on SQLite and on a
// throwaway PostgreSQL cluster (fsync on).
//   bench_server [--seconds N] [--clients N] [--backend sqlite|postgres|both]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "server/Log.h"
#include "tests/server/PostgresCluster.h"
#include "tests/server/ServiceHarness.h"

namespace {

using namespace velto;
using Clock = std::chrono::steady_clock;

// A sequence as a pupil's tablet posts it: eight games of four answers each.
std::string Record(std::int64_t pupil) {
    nlohmann::json games = nlohmann::json::array();
    // Eight entries from seven names, as FindTheSound is played twice.
    const char* names[] = {"FindTheSound",   "Hangman",          "HowLettersWork",  "AlienWords",
                           "SoundButtoning", "MatchingPictures", "PictureMatching", "FindTheSound"};
    for (const char* name : names) {
        nlohmann::json attempts = nlohmann::json::array();
        // The third answer of each game is wrong, so 24 of the 32 answers in a record are right.
        for (int a = 0; a < 4; ++a)
            attempts.push_back(
                {{"success", a != 2}, {"meta", {{"sound", "ch"}, {"word", "chip"}}}});
        games.push_back({{"name", name},
                         {"sound", "ch-tch"},
                         {"words", nlohmann::json::array()},
                         {"attempts", attempts}});
    }
    nlohmann::json record;
    record["xp"] = 11;
    record["percentComplete"] = 0.7333333;
    record["phase"] = 3;
    record["sound"] = "ch-tch";
    record["playerId"] = std::to_string(pupil);
    record["games"] = games;
    return record.dump();
}

// Runs one load test against a fresh service on the given database: enrol the devices, start the
// client threads, release them together, stop them after the given time, then merge their
// latencies and print one line.
void Measure(const char* label, server::Database& db, int clients, double seconds) {
    server::ServiceOptions options;
    // A kept-alive connection holds a server thread for as long as it is open, so the pool must be
    // larger than the number of clients or some would wait for a free thread. 50 clients get 66
    // threads.
    options.threads = clients + 16;
    test::RunningService service(db, options);
    test::SchoolFixture school = test::SeedSchool(db);
    // Filled before the first thread starts and not resized afterwards; each thread uses only the
    // device at its own index.
    std::vector<test::TestDevice> devices;
    for (int i = 0; i < clients; ++i)
        devices.push_back(service.Enrol(school.teacherId));
    // One body serves all clients and is only read; the signature is made anew for each request.
    const std::string body = Record(school.amara);

    std::atomic<bool> go{false}, stop{false};
    std::atomic<long> failures{0};
    // One list per client, so latencies are recorded without a lock. The outer vector has its full
    // size from the start, which keeps each thread's reference into it valid.
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
    std::vector<std::thread> threads;
    // The index is captured by value because the loop changes it while the threads are already
    // running.
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", service.Port());
            client.set_keep_alive(true);
            client.set_read_timeout(10, 0);
            auto& mine = latencies[static_cast<std::size_t>(i)];
            // Room set aside up front keeps reallocation out of the request loop for up to 200000
            // requests per client.
            mine.reserve(200000);
            // Threads wait here until all of them exist, so the time taken to create them is not
            // part of the measurement.
            while (!go)
                std::this_thread::yield();
            while (!stop) {
                // Signing comes before the clock starts: it is left out of the latency but still
                // lowers the request rate a client can reach.
                httplib::Headers headers = devices[static_cast<std::size_t>(i)].Sign(body);
                auto start = Clock::now();
                auto result = client.Post("/save-session", headers, body, "application/json");
                auto end = Clock::now();
                // Only the exact success reply counts. A failed request adds to the failures and
                // records no latency, so the rate and the percentiles describe successful requests
                // alone.
                if (!result || result->body != R"({"status":"ok"})") {
                    ++failures;
                    continue;
                }
                mine.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            }
        });
    auto begin = Clock::now();
    go = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (auto& t : threads)
        t.join();
    // Taken after the joins, so requests still in flight when stop was set count together with the
    // time they needed.
    double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();

    std::vector<double> all;
    for (auto& l : latencies)
        all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    // Picks the sorted value at index q * size, rounded down and held to the last element. With 10
    // values, 0.50 gives index 5 and 0.99 gives index 9, the largest. With no values it gives 0.
    auto at = [&](double q) {
        return all.empty()
                   ? 0.0
                   : all[std::min(all.size() - 1, static_cast<std::size_t>(q * all.size()))];
    };
    // Read back from the database rather than derived from the clients' own counts, so the two can
    // be compared in the output.
    std::int64_t stored = 0;
    db.Transact([&](server::Sql& sql) { stored = server::CountSessions(sql); });
    std::printf(
        "%-10s %d clients, %.1f s: %ld requests, %.0f/s, p50 %.2f ms, p99 %.2f ms, "
        "max %.2f ms, %ld failed, %lld stored\n",
        label, clients, elapsed, static_cast<long>(all.size()), all.size() / elapsed, at(0.50),
        at(0.99), all.empty() ? 0.0 : all.back(), failures.load(), static_cast<long long>(stored));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 5;
    int clients = 50;
    std::string backend = "both";
    // Options come in name and value pairs. A last name without a value is ignored, and an unknown
    // name is skipped along with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--seconds")
            seconds = std::atof(argv[i + 1]);
        else if (a == "--clients")
            clients = std::atoi(argv[i + 1]);
        else if (a == "--backend")
            backend = argv[i + 1];
    }
    velto::server::SetQuiet(true);
    try {
        // Each test excludes only the other backend's name, so "both", or any other word, runs the
        // two in turn.
        if (backend != "postgres") {
            velto::test::TempFolder folder;
            // Declared before the database, so the database is closed before the folder object is
            // destroyed; the cluster below is ordered the same way.
            auto db = velto::server::OpenDatabase("", folder.path());
            Measure("sqlite", *db, clients, seconds);
        }
        if (backend != "sqlite") {
            // The durable setting a school would run with.
            setenv("VELTO_PG_FSYNC", "1", 1);
            velto::test::PostgresCluster cluster;
            auto db = velto::server::OpenDatabase(cluster.Fresh(), "");
            Measure("postgresql", *db, clients, seconds);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_server: %s\n", e.what());
        return 1;
    }
    return 0;
}

// The classroom service against its own floor. Signed "/save-session" requests per second and
// their latency from 50 concurrent clients (each a device of its own on a kept-alive connection),
// beside the raw rate of storing the same rows straight into the same database from as many
// threads, in the same run: on SQLite, on a throwaway PostgreSQL cluster (fsync on), and with 2
// and 4 copies of the service on that PostgreSQL. Then a class of 30 pupils with 60,000 sessions:
// its class page and CSV, and the save rate while a teacher reloads that page in a loop. Also
// SQLite's sync at every commit against a sync at checkpoints only, and the size of the used-nonce
// table after 100,000 saves. Each client saves for a pupil of its own, as a class's tablets do;
// --one-pupil yes has them all save for one pupil, whose totals row every save then waits for.
//   bench_server [--seconds N] [--clients N] [--backend sqlite|postgres|both] [--sessions N]
//                [--one-pupil yes|no]

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/common/BenchRow.h"
#include "harness/PostgresCluster.h"
#include "harness/ServiceHarness.h"
#include "harness/TeacherHarness.h"
#include "server/Log.h"
#include "server/SessionRecord.h"
#include "server/storage/Migrations.h"
#include "server/storage/PostgresDatabase.h"
#include "server/storage/SqliteDatabase.h"
#include "server/store/Sessions.h"
#include "server/teacher/TermSeed.h"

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

// One pupil a client, as in a classroom where each tablet plays for the child holding it; with
// onePupil every client saves for the same pupil, whose totals row every save then updates.
struct Pupils {
    std::vector<std::int64_t> ids;
    std::vector<std::string> bodies;
    const std::string& Body(int client) const {
        return bodies[static_cast<std::size_t>(client) % bodies.size()];
    }
    std::int64_t Id(int client) const { return ids[static_cast<std::size_t>(client) % ids.size()]; }
};

bool onePupil = false;

Pupils MakePupils(server::Database& db, const test::SchoolFixture& school, int clients) {
    Pupils pupils;
    if (onePupil) {
        pupils.ids.push_back(school.amara);
    } else {
        db.Transact([&](server::Sql& sql) {
            pupils.ids.clear();
            for (int i = 0; i < clients; ++i)
                pupils.ids.push_back(
                    server::CreatePupil(sql, school.robins, "Pupil " + std::to_string(i), 1));
        });
    }
    for (std::int64_t id : pupils.ids)
        pupils.bodies.push_back(Record(id));
    return pupils;
}

struct Figures {
    double perSecond = 0;
    double p50 = 0;
    double p99 = 0;
    long requests = 0;
    long failures = 0;
};

// Runs one worker per client for the given time; each call of work is one timed save and says
// whether it succeeded.
Figures Drive(int clients, double seconds, const std::function<std::function<bool()>(int)>& make) {
    std::atomic<bool> go{false}, stop{false};
    std::atomic<long> failures{0};
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&, i] {
            std::function<bool()> work = make(i);
            auto& mine = latencies[static_cast<std::size_t>(i)];
            mine.reserve(100000);
            while (!go)
                std::this_thread::yield();
            while (!stop) {
                auto start = Clock::now();
                bool ok = work();
                auto end = Clock::now();
                if (!ok) {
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
    const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    std::vector<double> all;
    for (auto& l : latencies)
        all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    auto at = [&](double q) {
        return all.empty()
                   ? 0.0
                   : all[std::min(all.size() - 1, static_cast<std::size_t>(q * all.size()))];
    };
    return {all.size() / elapsed, at(0.50), at(0.99), static_cast<long>(all.size()),
            failures.load()};
}

// Signed saves from clients spread over the copies' ports, each client a device of its own.
Figures SignedSaves(const std::vector<int>& ports, std::vector<test::TestDevice>& devices,
                    const Pupils& pupils, double seconds) {
    const int clients = static_cast<int>(devices.size());
    return Drive(clients, seconds, [&](int i) -> std::function<bool()> {
        auto client = std::make_shared<httplib::Client>(
            "127.0.0.1", ports[static_cast<std::size_t>(i) % ports.size()]);
        client->set_keep_alive(true);
        // As the game's libcurl does: without it the body waits on the headers' ACK.
        client->set_tcp_nodelay(true);
        client->set_read_timeout(10, 0);
        test::TestDevice* device = &devices[static_cast<std::size_t>(i)];
        const std::string& body = pupils.Body(i);
        return [client, device, &body] {
            auto result =
                client->Post("/save-session", device->Sign(body), body, "application/json");
            return result && result->body == R"({"status":"ok"})";
        };
    });
}

// A kept-alive connection that writes each request's headers and its body in two writes, with
// Nagle's algorithm left on, as many small HTTP clients do: the body waits for the headers' ACK.
class TwoWriteConnection {
  public:
    explicit TwoWriteConnection(int port) : port_(port) {}
    ~TwoWriteConnection() { Drop(); }
    TwoWriteConnection(const TwoWriteConnection&) = delete;
    TwoWriteConnection& operator=(const TwoWriteConnection&) = delete;

    // One signed save; whether the reply was the service's "ok".
    bool Save(const httplib::Headers& signature, const std::string& body) {
        // The service closes a kept-alive connection after its 100th request.
        if (fd_ < 0 && !Connect()) return false;
        std::string head =
            "POST /save-session HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            "Content-Type: application/json\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\n";
        for (const auto& [name, value] : signature)
            head += name + ": " + value + "\r\n";
        head += "\r\n";
        if (!SendAll(head) || !SendAll(body)) return Drop();
        // The reply: headers, then Content-Length bytes of body.
        std::size_t end;
        while ((end = in_.find("\r\n\r\n")) == std::string::npos)
            if (!Receive()) return Drop();
        const std::size_t field = in_.find("Content-Length: ");
        if (field == std::string::npos || field > end) return Drop();
        const std::size_t length = std::strtoul(in_.c_str() + field + 16, nullptr, 10);
        while (in_.size() < end + 4 + length)
            if (!Receive()) return Drop();
        const bool ok = in_.compare(0, 12, "HTTP/1.1 200") == 0 &&
                        in_.compare(end + 4, length, R"({"status":"ok"})") == 0;
        const bool closing = in_.find("Connection: close") < end;
        in_.erase(0, end + 4 + length);
        if (closing) Drop();
        return ok;
    }

  private:
    bool Connect() {
        in_.clear();
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval timeout{10, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return Drop();
        return true;
    }
    bool SendAll(const std::string& data) {
        for (std::size_t sent = 0; sent < data.size();) {
            const ssize_t n = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    bool Receive() {
        char chunk[4096];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        in_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
    bool Drop() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        return false;
    }
    int port_;
    int fd_ = -1;
    std::string in_;
};

Figures TwoWriteSaves(int port, std::vector<test::TestDevice>& devices, const Pupils& pupils,
                      double seconds) {
    return Drive(static_cast<int>(devices.size()), seconds, [&](int i) -> std::function<bool()> {
        auto connection = std::make_shared<TwoWriteConnection>(port);
        test::TestDevice* device = &devices[static_cast<std::size_t>(i)];
        const std::string& body = pupils.Body(i);
        return [connection, device, &body] { return connection->Save(device->Sign(body), body); };
    });
}

// The same rows stored straight through the store, a transaction each, from as many threads: each
// client's rows name its own device and installation, as its signed saves do (their index entries
// land apart, as the service's do).
Figures RawInserts(server::Database& db, const std::vector<test::TestDevice>& devices,
                   const Pupils& pupils, double seconds) {
    std::vector<std::int64_t> deviceIds;
    db.Read([&](server::Sql& sql) {
        deviceIds.clear();
        for (const test::TestDevice& device : devices)
            deviceIds.push_back(server::ActiveDevice(sql, device.installation)->id);
    });
    return Drive(static_cast<int>(devices.size()), seconds, [&](int i) -> std::function<bool()> {
        const std::string& body = pupils.Body(i);
        const std::int64_t pupil = pupils.Id(i);
        const std::int64_t deviceId = deviceIds[static_cast<std::size_t>(i)];
        const std::string installation = devices[static_cast<std::size_t>(i)].installation;
        auto record = std::make_shared<server::SessionRecord>();
        server::ReadSessionRecord(nlohmann::json::parse(body), *record);
        return [&db, record, deviceId, installation, pupil, &body] {
            server::SessionToStore s{
                deviceId, installation, std::nullopt, pupil, record.get(), body, 5};
            db.Transact([&](server::Sql& sql) { server::SaveSession(sql, s); });
            return true;
        };
    });
}

void Print(const std::string& label, const Figures& f) {
    std::fprintf(stderr, "%-28s %ld saves, %.0f/s, p50 %.2f ms, p99 %.2f ms, %ld failed\n",
                 label.c_str(), f.requests, f.perSecond, f.p50, f.p99, f.failures);
}

// One backend: the raw floor, then the service beside it (on serviceDb when given: the database
// opened as the service itself opens it, where the floor's has more connections).
// Without goals it only measures, for a row that compares two runs.
Figures Backend(const std::string& name, server::Database& db, int clients, double seconds,
                double leastRatio, bool goals = true, server::Database* serviceDb = nullptr) {
    server::ServiceOptions options;
    test::RunningService service(serviceDb ? *serviceDb : db, options, test::Connections::KeepOpen);
    test::SchoolFixture school = test::SeedSchool(db);
    std::vector<test::TestDevice> devices;
    for (int i = 0; i < clients; ++i)
        devices.push_back(service.Enrol(school.teacherId));
    const Pupils pupils = MakePupils(db, school, clients);
    const Figures raw = RawInserts(db, devices, pupils, seconds);
    Print(name + " raw inserts", raw);
    const Figures saves = SignedSaves({service.Port()}, devices, pupils, seconds);
    Print(name + " signed saves", saves);
    if (!goals) return saves;
    const Figures split = TwoWriteSaves(service.Port(), devices, pupils, seconds);
    Print(name + " saves, 2 writes", split);
    char goal[64];
    std::snprintf(goal, sizeof goal, ">=%.1fx_raw", leastRatio);
    bench::PrintRow("service_" + name + "_saves_per_s", saves.perSecond, raw.perSecond,
                    {.leastRatio = leastRatio, .text = goal});
    bench::PrintRow("service_" + name + "_save_p50_ms", saves.p50, 0, {.most = 5, .text = "<=5"});
    bench::PrintRow("service_" + name + "_save_p99_ms", saves.p99, 0, {.most = 20, .text = "<=20"});
    // Without quick ACKs each of these waits out a delayed ACK (40 ms) between headers and body.
    bench::PrintRow("service_" + name + "_two_write_save_p50_ms", split.p50, saves.p50,
                    {.mostRatio = 1.5, .text = "<=1.5x_one_write"});
    if (saves.failures > 0)
        bench::PrintRow("service_" + name + "_failed_saves", static_cast<double>(saves.failures), 0,
                        {.most = 0, .text = "0"});
    return saves;
}

// What the used-nonce table holds after 100,000 signed saves (one nonce each, random as the
// game's are), on disk, in MB: on SQLite from dbstat, on PostgreSQL with its index.
void NonceTableSize(const std::string& name, server::Database& db) {
    constexpr int kSaves = 100000;
    test::SchoolFixture school = test::SeedSchool(db);
    std::mt19937 random(32);
    db.Transact([&](server::Sql& sql) {
        server::EnrolDevice(sql, "nonces", school.teacherId, false, 1);
        const std::int64_t device = server::ActiveDevice(sql, "nonces")->id;
        for (int i = 0; i < kSaves;)
            if (server::UseNonce(sql, device, std::to_string(random() & 0x7fffffff))) ++i;
    });
    double bytes = 0;
    try {
        db.Read([&](server::Sql& sql) {
            bytes = static_cast<double>(
                db.Kind() == server::DatabaseKind::Sqlite
                    ? sql.Query("SELECT SUM(pgsize) FROM dbstat WHERE name = 'nonces' OR name LIKE "
                                "'sqlite_autoindex_nonces%'")
                          .at(0)
                          .Int(0)
                    : sql.Query("SELECT pg_total_relation_size('nonces')").at(0).Int(0));
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s nonces: the size cannot be read: %s\n", name.c_str(), e.what());
        return;
    }
    std::fprintf(stderr, "%s nonces: %d rows in %.0f bytes (%.1f bytes a row)\n", name.c_str(),
                 kSaves, bytes, bytes / kSaves);
    bench::PrintRow("service_" + name + "_nonces_mb_per_100k_saves", bytes / 1e6, 0, {});
}

// The cores this run may use: every copy, PostgreSQL and the clients share them, so copies can
// only outrun one copy where one copy leaves cores idle.
int CoresGiven() {
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

// 1, 2 and 4 copies of the service on one PostgreSQL database, each copy with its own pool.
void Copies(const std::string& url, int clients, double seconds) {
    auto seedDb = server::OpenDatabase(url, "");
    test::SchoolFixture school = test::SeedSchool(*seedDb);
    const Pupils pupils = MakePupils(*seedDb, school, clients);
    double one = 0;
    for (int copies : {1, 2, 4}) {
        std::vector<std::unique_ptr<server::Database>> dbs;
        std::vector<std::unique_ptr<test::RunningService>> services;
        std::vector<int> ports;
        for (int c = 0; c < copies; ++c) {
            dbs.push_back(server::OpenDatabase(url, ""));
            services.push_back(std::make_unique<test::RunningService>(
                *dbs.back(), server::ServiceOptions{}, test::Connections::KeepOpen));
            ports.push_back(services.back()->Port());
        }
        std::vector<test::TestDevice> devices;
        for (int i = 0; i < clients; ++i)
            devices.push_back(services[0]->Enrol(school.teacherId));
        const Figures f = SignedSaves(ports, devices, pupils, seconds);
        Print("postgresql " + std::to_string(copies) + " copies", f);
        if (copies == 1) {
            one = f.perSecond;
            continue;
        }
        bench::Goal goal;
        if (copies == 2)
            goal = {.leastRatio = 1.6,
                    .text = ">=1.6x_one_copy_on_" + std::to_string(CoresGiven()) + "_cores"};
        bench::PrintRow("service_postgresql_" + std::to_string(copies) + "_copies_saves_per_s",
                        f.perSecond, one, goal);
    }
}

// A class of 30 with `sessions` sessions: the class page and CSV, and the saves of 50 clients
// with and without a teacher reloading that page in a loop.
void BigClass(int clients, double seconds, int sessions) {
    test::RunningService service{test::WithTeacherPages(), test::Connections::KeepOpen};
    test::SchoolFixture school = test::SeedSchool(service.db());
    server::teacher::TermSeedOptions seed;
    seed.teacherEmail = test::kTeacherEmail;
    seed.className = "Benchmark class";
    seed.pupils = 30;
    seed.sequencesPerPupil = sessions / 30;
    const auto seedStart = Clock::now();
    const std::int64_t classId = server::teacher::SeedTerm(service.db(), seed, service.now);
    std::fprintf(stderr, "seeded 30 pupils x %d sequences in %.1f s\n", seed.sequencesPerPupil,
                 std::chrono::duration<double>(Clock::now() - seedStart).count());
    test::Browser browser(service);
    if (!browser.SignIn(test::kTeacherEmail, test::kTeacherPassword)) {
        std::fprintf(stderr, "bench_server: the teacher could not sign in\n");
        return;
    }
    const std::string page = "/teacher/classes/" + std::to_string(classId);
    auto median = [&](const std::string& path) {
        std::vector<double> ms;
        for (int i = 0; i < 25; ++i)
            ms.push_back(bench::Milliseconds([&] {
                auto r = browser.Get(path);
                if (!r || r->status != 200) std::fprintf(stderr, "%s failed\n", path.c_str());
            }));
        return bench::Median(ms);
    };
    bench::PrintRow("service_class_page_60k_sessions_ms", median(page), 0,
                    {.most = 20, .text = "<=20"});
    bench::PrintRow("service_class_csv_60k_sessions_ms", median(page + "/results.csv"), 0,
                    {.most = 20, .text = "<=20"});

    std::vector<test::TestDevice> devices;
    for (int i = 0; i < clients; ++i)
        devices.push_back(service.Enrol(school.teacherId));
    const Pupils pupils = MakePupils(service.db(), school, clients);
    const Figures alone = SignedSaves({service.Port()}, devices, pupils, seconds);
    Print("sqlite saves, no teacher", alone);
    std::atomic<bool> stop{false};
    std::atomic<long> reloads{0};
    std::thread teacher([&] {
        while (!stop) {
            browser.Get(page);
            ++reloads;
        }
    });
    const Figures busy = SignedSaves({service.Port()}, devices, pupils, seconds);
    stop = true;
    teacher.join();
    Print("sqlite saves, teacher reloading (" + std::to_string(reloads.load()) + " reloads)", busy);
    bench::PrintRow("service_saves_while_teacher_reloads_per_s", busy.perSecond, alone.perSecond,
                    {.leastRatio = 0.9, .text = ">=0.9x_no_teacher"});
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 5;
    int clients = 50;
    int sessions = 60000;
    std::string backend = "both";
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--seconds")
            seconds = std::atof(argv[i + 1]);
        else if (a == "--clients")
            clients = std::atoi(argv[i + 1]);
        else if (a == "--backend")
            backend = argv[i + 1];
        else if (a == "--sessions")
            sessions = std::atoi(argv[i + 1]);
        else if (a == "--one-pupil")
            onePupil = std::string(argv[i + 1]) == "yes";
    }
    velto::server::SetQuiet(true);
    try {
        if (backend != "postgres") {
            velto::test::TempFolder folder;
            auto db = velto::server::OpenDatabase("", folder.path());
            const Figures full = Backend("sqlite", *db, clients, seconds, 0.5);
            // What a commit's sync costs: the same run on a file that leaves it to checkpoints.
            velto::test::TempFolder normalFolder;
            velto::server::SqliteDatabase normal(normalFolder.path() + "/velto.sqlite",
                                                 velto::server::SqliteSync::Normal);
            velto::server::ApplyMigrations(normal);
            const Figures fast =
                Backend("sqlite sync=NORMAL", normal, clients, seconds, 0.5, false);
            bench::PrintRow("service_sqlite_sync_full_vs_normal_saves_per_s", full.perSecond,
                            fast.perSecond, {});
            bench::PrintRow("service_sqlite_sync_full_vs_normal_p50_ms", full.p50, fast.p50, {});
            velto::test::TempFolder nonceFolder;
            auto nonceDb = velto::server::OpenDatabase("", nonceFolder.path());
            NonceTableSize("sqlite", *nonceDb);
        }
        if (backend != "sqlite") {
            // The durable setting a school would run with.
            setenv("VELTO_PG_FSYNC", "1", 1);
            velto::test::PostgresCluster cluster;
            {
                // The raw floor from as many connections as clients; the service with the pool a
                // copy of it opens.
                const std::string url = cluster.Fresh();
                velto::server::PostgresDatabase db(url, static_cast<std::size_t>(clients));
                velto::server::ApplyMigrations(db);
                auto serviceDb = velto::server::OpenDatabase(url, "");
                Backend("postgresql", db, clients, seconds, 0.6, true, serviceDb.get());
            }
            {
                auto nonceDb = velto::server::OpenDatabase(cluster.Fresh(), "");
                NonceTableSize("postgresql", *nonceDb);
            }
            Copies(cluster.Fresh(), clients, seconds);
        }
        if (backend != "postgres") BigClass(clients, seconds, sessions);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_server: %s\n", e.what());
        return 1;
    }
    return 0;
}

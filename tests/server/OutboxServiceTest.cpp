// The game's outbox of session records against the real classroom service: a service that is down
// and comes back, a reply lost after the service stored the record, and a game killed at random
// moments while it posts. No record is lost and none is stored twice.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>
#include <set>

#include "engine/storage/Outbox.h"
#include "service/SessionOutbox.h"
#include "tests/server/GameClientFixture.h"
#include "tests/server/Process.h"
#include "harness/ServiceHarness.h"
#include "tests/service/FakeService.h"

namespace velto::test {
namespace {

using engine::JsonNode;

// A record the service accepts, told apart by its sound.
JsonNode Record(std::int64_t pupil, const std::string& mark) {
    return JsonNode::Parse(R"({"xp":9,"percentComplete":0.6,"phase":2,"sound":")" + mark +
                           R"(","playerId":")" + std::to_string(pupil) +
                           R"(","games":[{"name":"FindTheSound","sound":")" + mark +
                           R"(","words":[],"attempts":[{"success":true,"meta":{"sound":"s"}}]}]})")
        .node;
}

std::vector<std::string> StoredMarks(server::Database& db) {
    std::vector<std::string> marks;
    db.Transact([&](server::Sql& sql) {
        marks.clear();
        for (const auto& row : sql.Query("SELECT sound FROM sessions ORDER BY id"))
            marks.push_back(row.Text(0));
    });
    return marks;
}

// The service on a port of its own that the test can stop and start again, so the game's records
// wait for the very address they were meant for.
class ServiceOnAPort {
  public:
    ServiceOnAPort() : db_(server::OpenDatabase("", folder_.path())), port_(UnusedLoopbackPort()) {}
    void Start() {
        server::ServiceOptions options;
        options.port = port_;
        service_ = std::make_unique<server::Service>(*db_, options);
        service_->Listen();
        service_->Start();
    }
    void Stop() { service_.reset(); }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    server::Database& db() { return *db_; }
    int port() const { return port_; }

  private:
    TempFolder folder_;
    std::unique_ptr<server::Database> db_;
    int port_;
    std::unique_ptr<server::Service> service_;
};

class OutboxServiceTest : public testing::Test {
  protected:
    void EnrolGame(server::Database& db) {
        school = SeedSchool(db);
        db.Transact([&](server::Sql& sql) {
            ServerAPI::setDeviceKey(
                server::EnrolDevice(sql, ServerAPI::GetUniqueId(), school.teacherId, false, 1));
        });
    }
    bool Send(GameClient& game) { return game.RunToEnd(SessionOutbox::SendWaiting()); }
    SchoolFixture school;
};

TEST_F(OutboxServiceTest, FiveSequencesWhileTheServiceIsDownArriveOnceAndInOrder) {
    ServiceOnAPort service;
    GameClient game(service.BaseUrl());
    EnrolGame(service.db());
    for (int n = 1; n <= 5; ++n) {
        ASSERT_TRUE(SessionOutbox::Keep(Record(school.amara, "seq-" + std::to_string(n))));
        ASSERT_TRUE(Send(game));
    }
    EXPECT_EQ(SessionOutbox::Waiting(), 5u);

    service.Start();
    ASSERT_TRUE(Send(game));
    EXPECT_EQ(SessionOutbox::Waiting(), 0u);
    ASSERT_TRUE(Send(game));
    EXPECT_EQ(StoredMarks(service.db()),
              (std::vector<std::string>{"seq-1", "seq-2", "seq-3", "seq-4", "seq-5"}));
}

TEST_F(OutboxServiceTest, AReplyLostAfterTheServiceStoredTheRecordIsAnsweredOkAndStoredOnce) {
    RunningService service;
    // Between the game and the service: passes each request on, but cuts the connection instead
    // of passing on the reply to the first "/save-session", after the service has stored it.
    LoopbackServer cutter;
    std::atomic<int> saves{0};
    cutter.server.Post(".*", [&](const httplib::Request& req, httplib::Response& res) {
        httplib::Headers headers;
        for (const auto& [name, value] : req.headers)
            if (name != "Host" && name != "Content-Length" && name != "REMOTE_ADDR" &&
                name != "REMOTE_PORT" && name != "LOCAL_ADDR" && name != "LOCAL_PORT")
                headers.emplace(name, value);
        auto upstream =
            service.Client().Post(req.path.c_str(), headers, req.body, "application/json");
        if (req.path == "/save-session" && saves++ == 0) {
            ASSERT_TRUE(upstream && upstream->body.find("\"ok\"") != std::string::npos);
            res.set_content_provider(1000, "application/json",
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        res.status = upstream ? upstream->status : 502;
        res.set_content(upstream ? upstream->body : "", "application/json");
    });
    cutter.Start();

    GameClient game(cutter.Url(""));
    EnrolGame(service.db());
    ASSERT_TRUE(SessionOutbox::Keep(Record(school.amara, "once")));
    ASSERT_TRUE(Send(game));
    EXPECT_EQ(SessionOutbox::Waiting(), 1u) << "no reply came, so the record stays";
    EXPECT_EQ(StoredMarks(service.db()), std::vector<std::string>{"once"});

    ASSERT_TRUE(Send(game));
    EXPECT_EQ(saves.load(), 2);
    EXPECT_EQ(SessionOutbox::Waiting(), 0u) << "the retry was answered ok";
    EXPECT_EQ(StoredMarks(service.db()), std::vector<std::string>{"once"});
}

// The game's stores in its data folder and its service address, as at a start of the app.
void OpenGame(const std::string& folder, const std::string& url) {
    engine::Files::SetPrivateDataPath(folder);
    engine::PlayerPrefs::Open(folder);
    engine::SecretStore::Open(folder, engine::SecretBackend::File);
    ServiceSettings::SetBaseUrl(url);
}

// A game that keeps a record, says so on the pipe, and sends what waits, over and over, until it
// is killed.
[[noreturn]] void PlayAndPostForever(const std::string& folder, const std::string& url,
                                     std::int64_t pupil, int first, int ackFd) {
    OpenGame(folder, url);
    TestWorld world;
    for (int n = first;; ++n) {
        if (!SessionOutbox::Keep(Record(pupil, "kill-" + std::to_string(n)))) ::_exit(3);
        if (::write(ackFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(4);
        engine::RoutineHandle send = world.world.StartRoutine(SessionOutbox::SendWaiting());
        for (int i = 0; i < 3000 && send.IsRunning(); ++i) {
            world.Frame();
            engine::Http::Wait(10);
        }
    }
}

TEST_F(OutboxServiceTest, KilledAtRandomMomentsWhilePostingNoRecordIsLostNorStoredTwice) {
    // The service in a process of its own, so the game's processes fork from a test without
    // threads. It and the test share one SQLite file.
    TempFolder data;
    auto db = server::OpenDatabase("", data.path());
    int port = UnusedLoopbackPort();
    Process service(VELTO_SERVICE_BINARY,
                    {"--listen", "127.0.0.1:" + std::to_string(port), "--data-dir", data.path()});
    ASSERT_TRUE(service.WaitForLine("listening on")) << service.out;
    const std::string url = "http://127.0.0.1:" + std::to_string(port);

    // One installation, enrolled once; every game process opens its data folder.
    TempFolder gameFolder;
    OpenGame(gameFolder.path(), url);
    EnrolGame(*db);
    engine::PlayerPrefs::Close();
    engine::SecretStore::Close();

    // A killed game cannot remove the temporary folders it made; they are made in here instead,
    // which goes at the end.
    TempFolder killedGamesTemp;
    std::mt19937 random(20261223);
    std::set<int> acked;
    int next = 1;
    for (int round = 0; round < 50; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            ::setenv("TMPDIR", killedGamesTemp.path().c_str(), 1);
            PlayAndPostForever(gameFolder.path(), url, school.amara, next, fds[1]);
        }
        ::close(fds[1]);
        // Kill after a varying number of kept records and a varying short while, so the kill
        // lands before, during and after posts and their commits.
        int wanted = 1 + static_cast<int>(random() % 3), n = 0;
        for (int got = 0; got < wanted && ::read(fds[0], &n, sizeof n) == sizeof n; ++got) {
            acked.insert(n);
            next = n + 1;
        }
        ::usleep(static_cast<useconds_t>(random() % 20000));
        ::kill(pid, SIGKILL);
        while (::read(fds[0], &n, sizeof n) == sizeof n) {
            acked.insert(n);
            next = n + 1;
        }
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A record kept but not yet reported may still be in the outbox: the next number is new.
        ++next;
    }

    // The game starts once more and sends what waits.
    OpenGame(gameFolder.path(), url);
    TestWorld world;
    engine::RoutineHandle flush = world.world.StartRoutine(SessionOutbox::SendWaiting());
    for (int i = 0; i < 20000 && flush.IsRunning(); ++i) {
        world.Frame();
        engine::Http::Wait(10);
    }
    EXPECT_EQ(SessionOutbox::Waiting(), 0u);
    EXPECT_EQ(engine::Outbox::CountRefused(), 0u);
    engine::PlayerPrefs::Close();
    engine::SecretStore::Close();
    ServiceSettings::ResetBaseUrl();

    std::vector<std::string> stored = StoredMarks(*db);
    std::set<std::string> unique(stored.begin(), stored.end());
    EXPECT_EQ(unique.size(), stored.size()) << "a record was stored twice";
    for (int n : acked)
        EXPECT_EQ(unique.count("kill-" + std::to_string(n)), 1u) << "record " << n << " was lost";
    EXPECT_GE(acked.size(), 50u);
}

}  // namespace
}  // namespace velto::test

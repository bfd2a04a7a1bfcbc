// The service on its SQLite file, killed with SIGKILL while saves pour in and started again on the
// same file: every save a client was told "ok" is stored, and none twice, as the game's outbox
// sends a save again with the same idempotency key until it hears "ok".

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "harness/BrokenPipes.h"
#include "harness/LoopbackPort.h"
#include "harness/ServiceHarness.h"
#include "harness/TempFolder.h"
#include "tests/server/AcknowledgedSaves.h"
#include "tests/server/Process.h"

namespace velto::test {
namespace {

// The service on the data folder, on a free port; null when it did not start.
std::unique_ptr<Process> StartService(const std::string& dataDir, int& port) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        port = UnusedLoopbackPort();
        auto service = std::make_unique<Process>(
            VELTO_SERVICE_BINARY,
            std::vector<std::string>{"--listen", "127.0.0.1:" + std::to_string(port), "--data-dir",
                                     dataDir, "--quiet"});
        if (service->WaitForLine("listening on")) return service;
        service->Signal(SIGKILL);
        // Another connection on the machine may have taken the port meanwhile.
        if (service->Finish().err.find("the port is in use") == std::string::npos) break;
    }
    return nullptr;
}

TEST(SqliteKillTest, AServiceKilledWhileSavingLosesNoAnsweredSaveAndStoresNoneTwice) {
    IgnoreBrokenPipes();
    TempFolder data;
    auto db = server::OpenDatabase("", data.path());
    const SchoolFixture school = SeedSchool(*db);
    std::vector<TestDevice> devices;
    for (int c = 0; c < 8; ++c) {
        TestDevice device{NewInstallationId(), ""};
        db->Transact([&](server::Sql& sql) {
            device.key = server::EnrolDevice(sql, device.installation, school.teacherId, false, 1);
        });
        devices.push_back(device);
    }

    int firstPort = 0;
    std::unique_ptr<Process> service = StartService(data.path(), firstPort);
    ASSERT_TRUE(service) << "the service did not start";
    std::atomic<int> port{firstPort};

    std::mutex mutex;
    std::condition_variable progress;
    std::set<std::string> acknowledged;
    std::atomic<bool> stop{false};
    std::atomic<bool> restarted{false};
    int afterRestart = 0;
    std::vector<std::thread> clients;
    StopAndJoin stopAndJoin{stop, clients};
    const std::string body = KillTestSave(school.amara);
    for (int c = 0; c < static_cast<int>(devices.size()); ++c) {
        clients.emplace_back([&, c, device = devices[c]]() mutable {
            auto connect = [&] {
                auto http = std::make_unique<httplib::Client>("127.0.0.1", port.load());
                http->set_keep_alive(true);
                http->set_connection_timeout(1, 0);
                http->set_read_timeout(5, 0);
                return http;
            };
            auto http = connect();
            for (int n = 0; !stop; ++n) {
                const std::string key = "c" + std::to_string(c) + "-" + std::to_string(n);
                // Down, or not up yet: a moment, and the service's current port.
                const auto again = [&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    return connect();
                };
                if (SaveUntilAcknowledged(http, device, body, key, 500, stop, again)) {
                    std::lock_guard lock(mutex);
                    acknowledged.insert(key);
                    if (restarted) ++afterRestart;
                    progress.notify_all();
                }
            }
        });
    }
    // Killed three times, each once 300 more saves have been answered since it last started.
    for (int kill = 0; kill < 3; ++kill) {
        {
            std::unique_lock lock(mutex);
            const std::size_t until = acknowledged.size() + 300;
            ASSERT_TRUE(progress.wait_for(lock, std::chrono::seconds(60),
                                          [&] { return acknowledged.size() >= until; }))
                << acknowledged.size() << " saves acknowledged before kill " << kill;
        }
        service->Signal(SIGKILL);
        service->Finish();
        int nextPort = 0;
        service = StartService(data.path(), nextPort);
        ASSERT_TRUE(service) << "the service did not start again on its file";
        port = nextPort;
        restarted = true;
    }
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(progress.wait_for(lock, std::chrono::seconds(60), [&] {
            return afterRestart >= 300;
        })) << "saves stalled after the service started again";
    }
    stop = true;
    for (std::thread& t : clients)
        t.join();

    StoredSaves stored;
    db->Read([&](server::Sql& sql) { stored = ExpectAcknowledgedStoredOnce(sql, acknowledged); });
    std::printf("sqlite kill: %zu saves acknowledged (%d after the first restart), %lld stored\n",
                acknowledged.size(), afterRestart, static_cast<long long>(stored.rows));
}

}  // namespace
}  // namespace velto::test

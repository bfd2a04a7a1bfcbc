// Three copies of the service on one PostgreSQL behind haproxy, which ends TLS and checks each
// copy's health, as `make district` runs them: one copy is killed under load, and every save the
// clients were told "ok" is stored, none twice.

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "harness/BrokenPipes.h"
#include "harness/ServiceHarness.h"
#include "tests/server/AcknowledgedSaves.h"
#include "tests/server/Backends.h"
#include "tests/server/Process.h"

namespace velto::test {
namespace {

constexpr const char* kHaproxy = "/usr/sbin/haproxy";

std::string Template() {
    std::ifstream in(std::string(VELTO_SOURCE_DIR) + "/deploy/haproxy.cfg.in");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
        text.replace(at, from.size(), to);
    return text;
}

TEST(DistrictTest, ACopyKilledUnderLoadLosesNoSaveAndStoresNoneTwice) {
    if (!std::filesystem::exists(kHaproxy)) GTEST_SKIP() << "haproxy is not installed";
    IgnoreBrokenPipes();
    const std::string url = PostgresCluster::Shared().Fresh();
    auto db = server::OpenDatabase(url, "");
    SchoolFixture school = SeedSchool(*db);

    TempFolder dir;
    const std::string openssl =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost "
        "-addext subjectAltName=IP:127.0.0.1 -keyout " +
        dir / "key.pem" + " -out " + dir / "cert.pem" + " > " + dir / "openssl.log" +
        " 2>&1 && cat " + dir / "cert.pem" + " " + dir / "key.pem" + " > " + dir / "tls.pem";
    ASSERT_EQ(std::system(openssl.c_str()), 0);

    std::vector<std::unique_ptr<Process>> copies;
    std::string servers;
    for (int i = 0; i < 3; ++i) {
        // The port was free a moment ago, but every connection made on the machine meanwhile
        // (this test's own to PostgreSQL among them) may have taken it as its local end before
        // the copy got to listen there: another is tried then, and any other failure is told.
        std::string why;
        for (int attempt = 0; attempt < 5 && copies.size() == static_cast<std::size_t>(i);
             ++attempt) {
            const int port = UnusedLoopbackPort();
            auto copy = std::make_unique<Process>(
                VELTO_SERVICE_BINARY,
                std::vector<std::string>{"--listen", "127.0.0.1:" + std::to_string(port),
                                         "--database", url, "--quiet"});
            if (copy->WaitForLine("listening on")) {
                copies.push_back(std::move(copy));
                servers += "  server copy" + std::to_string(i) +
                           " 127.0.0.1:" + std::to_string(port) + " check\n";
                break;
            }
            copy->Signal(SIGKILL);
            why = copy->Finish().err;
            std::printf("copy %d did not start on port %d: %s", i, port, why.c_str());
            if (why.find("the port is in use") == std::string::npos) break;
        }
        ASSERT_EQ(copies.size(), static_cast<std::size_t>(i + 1)) << "copy " << i << ": " << why;
    }
    const int front = UnusedLoopbackPort();
    // Health checked often, so the test need not wait long for the dead copy to leave.
    std::string config =
        Replace(Replace(Template(), "@PORT@", std::to_string(front)), "@TLS@", dir / "tls.pem");
    config = Replace(config, "inter 500ms", "inter 100ms") + servers;
    std::ofstream(dir / "haproxy.cfg") << config;
    Process haproxy(kHaproxy, {"-db", "-f", dir / "haproxy.cfg"});

    auto client = [&] {
        auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", front);
        c->set_ca_cert_path((dir / "cert.pem").c_str());
        c->enable_server_certificate_verification(true);
        c->set_keep_alive(true);
        c->set_connection_timeout(2, 0);
        c->set_read_timeout(5, 0);
        return c;
    };
    // haproxy says nothing once it listens; it is asked until it answers.
    bool up = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!up && std::chrono::steady_clock::now() < deadline) {
        auto health = client()->Get("/health");
        up = health && health->status == 200 &&
             !health->get_header_value("Strict-Transport-Security").empty();
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!up) {
        haproxy.Signal(SIGKILL);
        FAIL() << "haproxy never answered /health: " << haproxy.Finish().err;
    }

    // Clients send as the game's outbox does: a save that gets no "ok" goes again with the same
    // idempotency key and a new nonce.
    std::mutex mutex;
    std::condition_variable progress;
    std::set<std::string> acknowledged;
    std::atomic<bool> stop{false};
    std::atomic<int> afterKill{0};
    std::atomic<bool> killed{false};
    std::vector<std::thread> clients;
    StopAndJoin stopAndJoin{stop, clients};
    const std::string body = KillTestSave(school.amara);
    for (int c = 0; c < 8; ++c) {
        TestDevice device{NewInstallationId(), ""};
        db->Transact([&](server::Sql& sql) {
            device.key = server::EnrolDevice(sql, device.installation, school.teacherId, false, 1);
        });
        clients.emplace_back([&, c, device]() mutable {
            auto http = client();
            for (int n = 0; !stop; ++n) {
                const std::string key = "c" + std::to_string(c) + "-" + std::to_string(n);
                if (SaveUntilAcknowledged(http, device, body, key, 50, stop, client)) {
                    std::lock_guard lock(mutex);
                    acknowledged.insert(key);
                    if (killed) ++afterKill;
                    progress.notify_all();
                }
            }
        });
    }
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(progress.wait_for(lock, std::chrono::seconds(60),
                                      [&] { return acknowledged.size() >= 200; }))
            << acknowledged.size() << " saves acknowledged in a minute";
    }
    copies[1]->Signal(SIGKILL);
    killed = true;
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(progress.wait_for(lock, std::chrono::seconds(60), [&] {
            return afterKill >= 400;
        })) << "saves stalled after a copy was killed";
    }
    stop = true;
    for (std::thread& t : clients)
        t.join();

    StoredSaves stored;
    db->Transact(
        [&](server::Sql& sql) { stored = ExpectAcknowledgedStoredOnce(sql, acknowledged); });
    std::printf("district: %zu saves acknowledged (%d after the kill), %lld stored, %zu lost\n",
                acknowledged.size(), afterKill.load(), static_cast<long long>(stored.rows),
                stored.lost);
}

}  // namespace
}  // namespace velto::test

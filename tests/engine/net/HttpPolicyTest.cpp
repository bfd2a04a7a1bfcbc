// What the client refuses to do whatever a server says: drop from https to plain http on a
// redirect, talk plain http off this machine, or let a trickling or endless transfer hold a
// request for ever. Real servers on this machine: TLS with a certificate made by openssl for the
// test, and plain HTTP on loopback and on a non-loopback address of this machine.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/net/Http.h"
#include "tests/engine/net/HttpTestSupport.h"
#include "harness/TempFolder.h"
#include "tests/support/LoopbackServer.h"

namespace engine {
namespace {

using velto::test::Finish;

// An address of this machine that is not loopback, or empty when it has none.
std::string OtherAddress() {
    // getifaddrs allocates the list, so from here on every path must reach freeifaddrs. The loop
    // therefore ends through its condition once something is found, rather than returning from
    // inside.
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return "";
    std::string found;
    for (ifaddrs* a = list; a && found.empty(); a = a->ifa_next) {
        // An interface can have a null address, so that check has to come before the family is
        // read.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {};
        auto* in = reinterpret_cast<sockaddr_in*>(a->ifa_addr);
        inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        if (std::string(text).rfind("127.", 0) != 0) found = text;
    }
    freeifaddrs(list);
    return found;
}

// Runs three servers for each test: tls and local on loopback, which serve pages and redirects,
// and remote, the target that counts each request reaching it. SetUp points the client's shared
// settings at them, and TearDown puts those settings back.
class HttpPolicyTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string make =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
            "-nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 "
            "-keyout " +
            keys / "key.pem" + " -out " + keys / "cert.pem" + " >/dev/null 2>&1";
        // A fatal assertion here leaves SetUp before any thread starts, yet gtest still calls
        // TearDown. That is why TearDown checks tls for null and the threads for joinable.
        ASSERT_EQ(std::system(make.c_str()), 0) << "openssl could not make a certificate";
        tls = std::make_unique<httplib::SSLServer>((keys / "cert.pem").c_str(),
                                                   (keys / "key.pem").c_str());
        ASSERT_TRUE(tls->is_valid());
        other = OtherAddress();

        remote.Get("/secret", [this](const httplib::Request&, httplib::Response& r) {
            ++remoteHits;
            r.set_content("secret", "text/plain");
        });
        remote.Post("/secret", [this](const httplib::Request&, httplib::Response& r) {
            ++remoteHits;
            r.set_content("secret", "text/plain");
        });
        // Listening on every interface makes the server reachable through the non-loopback address
        // too. A request the client wrongly let out would then arrive and be counted, not just
        // fail to connect.
        remotePort = remote.bind_to_any_port("0.0.0.0");
        remoteThread = std::thread([this] { remote.listen_after_bind(); });

        local.server.Get("/ok", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("ok", "text/plain");
        });
        // RemoteUrl() is built when a request comes in, by which time other and remotePort have
        // been set.
        local.server.Get("/to-remote", [this](const httplib::Request&, httplib::Response& r) {
            r.set_redirect(RemoteUrl());
        });
        local.server.Get("/trickle", [this](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                // Two bytes a tenth of a second: alive, but far below any useful speed.
                while (!stopping && sink.is_writable()) {
                    sink.write("12", 2);
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
                // Reached once the test is stopping or the client has hung up. False tells httplib
                // to give up on the response.
                return false;
            });
        });
        local.server.Get("/endless", [this](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                // 2000 bytes every 50 ms is about 40,000 bytes a second, against about 20 for
                // /trickle, so this transfer is lively but has no end.
                std::string block(2000, 'x');
                while (!stopping && sink.is_writable()) {
                    sink.write(block.data(), block.size());
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                return false;
            });
        });
        local.Start();

        tls->Get("/to-remote", [this](const httplib::Request&, httplib::Response& r) {
            r.set_redirect(RemoteUrl());
        });
        tls->Post("/to-remote", [this](const httplib::Request&, httplib::Response& r) {
            // A 307 keeps the method and the body, so a client that followed it would send the
            // whole POST again in plain text. The default redirect status would not test that.
            r.set_redirect(RemoteUrl(), 307);
        });
        tls->Get("/to-loopback", [this](const httplib::Request&, httplib::Response& r) {
            r.set_redirect(local.Url("/ok"));
        });
        tls->Get("/ok", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("ok", "text/plain");
        });
        tlsPort = tls->bind_to_any_port("127.0.0.1");
        tlsThread = std::thread([this] { tls->listen_after_bind(); });
        // The threads start listening some time after they are created. Without this wait a quick
        // test could get to stop() before a listen loop had begun.
        while (!tls->is_running() || !remote.is_running())
            std::this_thread::yield();
        // The certificate is self-signed, so the client can verify it only when that same
        // certificate is given as the authority.
        Http::SetCertificateAuthorities(keys / "cert.pem");
        Http::SetTimeouts(5, 10);
    }
    void TearDown() override {
        // Set before the servers are stopped, because the /trickle and /endless handlers loop on
        // this flag and would otherwise hold their threads while a client stays connected.
        stopping = true;
        Http::CancelAll();
        // These settings are static and would carry over into whichever test runs next.
        Http::SetCertificateAuthorities("");
        Http::SetTimeouts(15, 30);
        Http::SetTransferLimits(60, 1800, 256);
        if (tls) tls->stop();
        remote.stop();
        // Joining comes after stop(), which ends the listen loop. A std::thread destroyed while
        // still joinable would terminate the program.
        if (tlsThread.joinable()) tlsThread.join();
        if (remoteThread.joinable()) remoteThread.join();
    }
    std::string RemoteUrl() const {
        return "http://" + other + ":" + std::to_string(remotePort) + "/secret";
    }
    std::string Tls(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(tlsPort) + path;
    }

    velto::test::TempFolder keys;
    std::unique_ptr<httplib::SSLServer> tls;
    httplib::Server remote;
    velto::test::LoopbackServer local;
    std::thread tlsThread, remoteThread;
    int tlsPort = 0, remotePort = 0;
    std::string other;
    // Raised on server threads and read by the test, hence atomic.
    std::atomic<int> remoteHits{0};
    std::atomic<bool> stopping{false};
};

TEST_F(HttpPolicyTest, HttpsIsNeverDroppedForPlainHttpOffThisMachine) {
    // With no such address RemoteUrl() would have an empty host, and the requests would fail for a
    // reason other than the policy.
    if (other.empty()) GTEST_SKIP() << "this machine has no address but loopback";
    // A plain success over TLS comes first, so that the failures below cannot be blamed on the
    // certificate or the server.
    auto fine = Http::Get(Tls("/ok"));
    ASSERT_TRUE(Finish(fine));
    ASSERT_TRUE(fine->succeeded()) << fine->error();

    struct Case {
        const char* what;
        std::shared_ptr<HttpRequest> request;
    };
    // All four requests are created before the first wait, and each Poll drives the client as a
    // whole, so they can proceed side by side.
    Case cases[] = {
        {"https redirected to plain http", Http::Get(Tls("/to-remote"))},
        {"a signed body redirected (307) to plain http",
         Http::Post(Tls("/to-remote"), "{\"password\":\"hunter2\"}")},
        {"plain http redirected off loopback", Http::Get(local.Url("/to-remote"))},
        {"plain http to another machine", Http::Get(RemoteUrl())},
    };
    for (auto& c : cases) {
        ASSERT_TRUE(Finish(c.request)) << c.what;
        EXPECT_FALSE(c.request->succeeded()) << c.what;
        // The text has to name the reason. A refused connection or a bad certificate would also
        // count as not succeeded.
        EXPECT_NE(c.request->error().find("plain http"), std::string::npos)
            << c.what << ": " << c.request->error();
    }
    EXPECT_EQ(remoteHits, 0) << "nothing reached the plain http server";

    // Between loopback addresses plain http is fine, redirected to or not.
    auto loopback = Http::Get(Tls("/to-loopback"));
    ASSERT_TRUE(Finish(loopback));
    EXPECT_TRUE(loopback->succeeded()) << loopback->error();
    EXPECT_EQ(loopback->text(), "ok");
}

TEST_F(HttpPolicyTest, ATricklingOrEndlessTransferEndsWithinItsLimits) {
    Http::SetTimeouts(5, 1);
    // Tightened from the usual limits so that both kinds of transfer end within seconds.
    Http::SetTransferLimits(3, 3, 100);
    auto trickle = Http::Get(local.Url("/trickle"));
    auto endless = Http::Get(local.Url("/endless"));
    velto::test::TempFolder folder;
    auto download = Http::Download(local.Url("/endless"), folder / "bundle");
    for (auto& r : {trickle, endless, download}) {
        ASSERT_TRUE(Finish(r)) << r->url();
        EXPECT_FALSE(r->succeeded()) << r->url();
        EXPECT_FALSE(r->error().empty());
    }
    // The two streams must fail for different reasons: /trickle for its speed, /endless for its
    // length, since its speed is fine. "imed out" matches with either a capital or a small t.
    EXPECT_NE(trickle->error().find("too slow"), std::string::npos) << trickle->error();
    EXPECT_NE(endless->error().find("imed out"), std::string::npos) << endless->error();
    // The download had received data before it was cut off, and none of it may be left under the
    // final name.
    EXPECT_FALSE(std::filesystem::exists(folder / "bundle"));
}

}  // namespace
}  // namespace engine

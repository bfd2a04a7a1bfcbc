// The service's HTTP core against clients that misbehave: many slow or idle sockets, a body far
// over the limit sent in chunks, headers without end, and byte ranges of a reply.

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "harness/ServiceHarness.h"
#include "harness/TeacherHarness.h"
#include "server/Passwords.h"

namespace velto::test {
namespace {

int Connect(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const std::string& bytes) {
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
}

// What arrives until the peer closes or nothing comes for timeoutMs.
std::string ReadReply(int fd, int timeoutMs = 5000) {
    std::string reply;
    char buffer[4096];
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, timeoutMs) > 0) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        reply.append(buffer, static_cast<std::size_t>(n));
        auto end = reply.find("\r\n\r\n");
        if (end != std::string::npos && reply.find('}', end) != std::string::npos) break;
    }
    return reply;
}

// "VmRSS:" now, or "VmHWM:" the most the process ever held.
std::size_t ResidentBytes(const std::string& field = "VmRSS:") {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stoul(line.substr(field.size())) * 1024;
    return 0;
}

std::string Record(std::int64_t pupil) {
    return nlohmann::json{{"xp", 5},
                          {"percentComplete", 0.5},
                          {"phase", 2},
                          {"sound", "s"},
                          {"playerId", std::to_string(pupil)},
                          {"games", nlohmann::json::array()}}
        .dump();
}

struct Sockets {
    std::vector<int> fds;
    ~Sockets() {
        for (int fd : fds)
            ::close(fd);
    }
};

TEST(HttpCoreTest, ASignedSaveAnswersBesideAThousandSlowAndAThousandIdleSockets) {
    // Every socket held by the service itself: none is closed to make room.
    server::ServiceOptions options;
    options.limits.maxConnectionsPerAddress = 4096;
    RunningService service(options);
    SchoolFixture school = SeedSchool(service.db());
    TestDevice device = service.Enrol(school.teacherId);

    Sockets slow;
    Sockets idle;
    for (int i = 0; i < 1000; ++i) {
        int fd = Connect(service.Port());
        ASSERT_GE(fd, 0);
        slow.fds.push_back(fd);
        // Headers that never end, as a slow-loris client sends them.
        SendAll(fd, "POST /save-session HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: 1");
    }
    for (int i = 0; i < 1000; ++i) {
        int fd = Connect(service.Port());
        ASSERT_GE(fd, 0);
        idle.fds.push_back(fd);
        SendAll(fd, "POST /nowhere HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n");
    }
    // Each has its answer and stays open, idle, as a browser's kept-alive connection does.
    for (int fd : idle.fds)
        ASSERT_EQ(ReadReply(fd).rfind("HTTP/1.1 404", 0), 0u);

    httplib::Client client("127.0.0.1", service.Port());
    client.set_connection_timeout(1, 0);
    client.set_read_timeout(1, 0);
    const std::string body = Record(school.amara);
    auto reply = client.Post("/save-session", device.Sign(body), body, "application/json");
    ASSERT_TRUE(reply) << httplib::to_string(reply.error());
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, R"({"status":"ok"})");
}

TEST(HttpCoreTest, WhenAnAddressHasAllItsConnectionsTheLongestWaitingMakesRoom) {
    server::ServiceOptions options;
    options.limits.maxConnectionsPerAddress = 8;
    RunningService service(options);
    SchoolFixture school = SeedSchool(service.db());
    TestDevice device = service.Enrol(school.teacherId);
    Sockets slow;
    for (int i = 0; i < 8; ++i) {
        int fd = Connect(service.Port());
        ASSERT_GE(fd, 0);
        slow.fds.push_back(fd);
        SendAll(fd, "POST /save-session HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    auto reply = service.PostSigned(device, "/save-session", Record(school.amara));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, R"({"status":"ok"})");
    EXPECT_GE(service.service().Counters().evicted, 1u);
    // The oldest slow socket was the one closed, without a reply.
    pollfd p{slow.fds.front(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 10'000), 1);
    char byte;
    EXPECT_EQ(::recv(slow.fds.front(), &byte, 1, 0), 0);
}

TEST(HttpCoreTest, HeadersThatStallAreCutOffAtTheirDeadline) {
    server::ServiceOptions options;
    options.limits.headerDeadline = std::chrono::milliseconds(200);
    RunningService service(options);
    int fd = Connect(service.Port());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAll(fd, "POST /save-session HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    // The service closes the connection without a reply; the wait only bounds a broken service.
    char byte;
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 10'000), 1);
    EXPECT_EQ(::recv(fd, &byte, 1, 0), 0);
    ::close(fd);
}

TEST(HttpCoreTest, AChunkedBodyOverTheLimitIsRefusedAsItIsRead) {
    RunningService service;
    SchoolFixture school = SeedSchool(service.db());
    TestDevice device = service.Enrol(school.teacherId);
    const std::size_t before = ResidentBytes();

    int fd = Connect(service.Port());
    ASSERT_GE(fd, 0);
    timeval wait{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    std::string head = "POST /save-session HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (auto& [name, value] : device.Sign("{}"))
        head += name + ": " + value + "\r\n";
    head += "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
    ASSERT_TRUE(SendAll(fd, head));
    const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
    std::size_t sent = 0;
    pollfd p{fd, POLLIN, 0};
    // 20 MB offered; the reply comes (or the service stops reading) long before.
    while (sent < 20'000'000 && ::poll(&p, 1, 0) == 0 && SendAll(fd, chunk))
        sent += 0x10000;
    const std::string reply = ReadReply(fd);
    ::close(fd);

    ASSERT_EQ(reply.rfind("HTTP/1.1 413", 0), 0u) << reply.substr(0, 200);
    EXPECT_NE(reply.find(R"("code":"too-large")"), std::string::npos);
    EXPECT_LT(sent, 20'000'000u);
    EXPECT_LT(ResidentBytes() - std::min(before, ResidentBytes()), 20u * 1024 * 1024);
    EXPECT_NE(TableCounts(service.db()).find(" sessions=0 "), std::string::npos);
}

TEST(HttpCoreTest, HeadersOverTheirLimitsAreRefused) {
    RunningService service;
    struct Case {
        const char* what;
        std::string headers;
    };
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "X-" + std::to_string(i) + ": 1\r\n";
    const Case cases[] = {
        {"too many", many},
        {"too long", "X-Long: " + std::string(20'000, 'a') + "\r\n"},
    };
    for (const Case& c : cases) {
        int fd = Connect(service.Port());
        ASSERT_GE(fd, 0);
        SendAll(fd, "POST /save-session HTTP/1.1\r\nHost: 127.0.0.1\r\n" + c.headers +
                        "Content-Length: 0\r\n\r\n");
        const std::string reply = ReadReply(fd);
        ::close(fd);
        EXPECT_EQ(reply.rfind("HTTP/1.1 431", 0), 0u) << c.what << ": " << reply.substr(0, 100);
        EXPECT_NE(reply.find(R"("status":"error")"), std::string::npos) << c.what;
    }
}

TEST(HttpCoreTest, FortyParallelLoginsStayUnderAGigabyte) {
    RunningService service;
    // One check first, so the decoy hash every unknown address is checked against is made.
    auto first = service.Client().Post(
        "/devices/enroll-device", "email=nobody%40school.test&password=guess1234&device=ab12cd",
        "application/x-www-form-urlencoded");
    ASSERT_TRUE(first);
    const std::size_t before = ResidentBytes("VmHWM:");
    std::vector<std::thread> logins;
    std::atomic<int> refused{0};
    for (int i = 0; i < 40; ++i)
        logins.emplace_back([&, i] {
            // Addresses of their own, so the lock of one address does not spare the hashes.
            auto reply =
                service.Client().Post("/devices/enroll-device",
                                      "email=nobody" + std::to_string(i) +
                                          "%40school.test&password=guess1234&device=ab12cd",
                                      "application/x-www-form-urlencoded");
            if (reply && reply->body.find(R"("code":"wrong-login")") != std::string::npos)
                ++refused;
        });
    for (std::thread& t : logins)
        t.join();
    EXPECT_EQ(refused.load(), 40);
    EXPECT_LT(ResidentBytes("VmHWM:") - before, 1024u * 1024 * 1024);
    EXPECT_LE(server::PasswordSlots(), 8);
}

// A reply still being made when the service stops goes out, and its kept-alive connection is
// closed once it has gone, instead of holding the stop for the whole keep-alive wait.
TEST(HttpCoreTest, StoppingWithAReplyInFlightOnAKeptAliveConnectionDoesNotWaitOutTheKeepAlive) {
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    server::ServiceOptions options;
    options.keepAliveSeconds = 30;
    options.extraRoutes.push_back([&](server::HttpRoutes& http, const server::RouteContext&, bool) {
        http.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
            entered.set_value();
            released.wait();
            res.set_content("{}", "application/json");
        });
    });
    RunningService service(options, Connections::KeepOpen);
    const int fd = Connect(service.Port());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAll(fd, "GET /slow HTTP/1.1\r\nHost: x\r\n\r\n"));
    entered.get_future().wait();
    const auto start = std::chrono::steady_clock::now();
    std::thread stopper([&] { service.service().Stop(); });
    // Long enough for the stop to have closed the connections it found waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    release.set_value();
    const std::string reply = ReadReply(fd);
    stopper.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(fd);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    EXPECT_LT(seconds, 3.0);
}

TEST(HttpCoreTest, RangesOfAReplyAreNotServed) {
    RunningService service{WithTeacherPages()};
    httplib::Client client = service.Client();
    auto whole = client.Get("/teacher/login");
    ASSERT_TRUE(whole);
    // Overlapping ranges would once have made a small request into a reply many times its size.
    auto ranged = client.Get("/teacher/login", {{"Range", "bytes=0-1,0-1,0-1,0-"}});
    ASSERT_TRUE(ranged);
    EXPECT_EQ(ranged->status, 200);
    EXPECT_EQ(ranged->body.size(), whole->body.size());
    EXPECT_EQ(ranged->get_header_value("Accept-Ranges"), "none");
}

}  // namespace
}  // namespace velto::test

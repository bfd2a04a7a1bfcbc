#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <limits>

#include "engine/core/Routine.h"
#include "engine/net/Http.h"
#include "tests/engine/net/HttpTestSupport.h"
#include "harness/TempFolder.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using velto::test::Finish;

// Fixture with one loopback server and short time-outs. TearDown cancels what is still running,
// such as a /stall request, before it restores the shared time-outs.
class HttpTest : public testing::Test {
  protected:
    void SetUp() override {
        Http::SetTimeouts(5, 10);
        auto& s = web.server;
        s.Get("/velto/assets/version", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("12\n", "text/plain");
        });
        s.Get("/error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("<html><body>Internal Server Error</body></html>", "text/html");
        });
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            web.gate.WaitFor(1);
            res.set_content("late", "text/plain");
        });
        s.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            ++posts;
            // The handler runs on a server thread while the test may be calling Seen(), so both
            // sides take this lock.
            std::lock_guard lock(seenMutex);
            seen = req;
            res.set_content("{\"status\":\"ok\"}", "application/json");
        });
        web.Start();
    }
    void TearDown() override {
        Http::CancelAll();
        Http::SetTimeouts(15, 30);
    }
    // Hands out a copy made under the lock, so the caller can inspect it while later posts
    // overwrite the original.
    httplib::Request Seen() {
        std::lock_guard lock(seenMutex);
        return seen;
    }

    velto::test::LoopbackServer web;
    std::mutex seenMutex;
    httplib::Request seen;
    std::atomic<int> posts{0};
};

TEST_F(HttpTest, SeveralGetsRunAtOnceWithTheirOwnStatusAndText) {
    auto version = Http::Get(web.Url("/velto/assets/version"));
    auto missing = Http::Get(web.Url("/nothing-here"));
    auto broken = Http::Get(web.Url("/error"));
    // Nothing has polled yet, so even a quick answer cannot have completed the request.
    EXPECT_FALSE(version->isDone());
    ASSERT_TRUE(velto::test::PollUntil(
        [&] { return version->isDone() && missing->isDone() && broken->isDone(); }));

    EXPECT_TRUE(version->succeeded());
    EXPECT_EQ(version->status(), 200);
    EXPECT_EQ(version->text(), "12\n");
    EXPECT_EQ(version->error(), "");
    EXPECT_EQ(version->progress(), 1.0f);

    EXPECT_FALSE(missing->succeeded());
    EXPECT_EQ(missing->status(), 404);
    EXPECT_EQ(missing->error(), "");  // the server answered: no transport failure

    EXPECT_FALSE(broken->succeeded());
    EXPECT_EQ(broken->status(), 500);
    EXPECT_EQ(broken->text(), "<html><body>Internal Server Error</body></html>");
    // Finished requests no longer count as running, although the test still holds pointers to
    // them.
    EXPECT_EQ(Http::Running(), 0u);
}

TEST_F(HttpTest, ARefusedConnectionIsATransportFailure) {
    // A port that was free a moment ago and has nobody listening.
    int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port makes bind pick any free one, and getsockname then tells which. Closing the
    // socket leaves a port where a connection is refused at once.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(sock);
    auto r = Http::Get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/");
    ASSERT_TRUE(Finish(r));
    EXPECT_FALSE(r->succeeded());
    // Status 0 means that no HTTP answer arrived, unlike the 404 and 500 cases.
    EXPECT_EQ(r->status(), 0);
    EXPECT_NE(r->error().find("onnect"), std::string::npos) << r->error();
}

TEST_F(HttpTest, AServerThatStopsSendingHitsTheStallTimeOut) {
    // Cuts the second time-out from 10 to 1 so that the stall is noticed quickly.
    Http::SetTimeouts(5, 1);
    auto r = Http::Get(web.Url("/stall"));
    ASSERT_TRUE(Finish(r));
    EXPECT_FALSE(r->succeeded());
    EXPECT_EQ(r->status(), 0);
    EXPECT_NE(r->error().find("too slow"), std::string::npos) << r->error();
}

TEST_F(HttpTest, PostSendsTheBodyAndHeadersAsGiven) {
    std::string body = "{\"name\":\"Zoë\"}";
    // The body has a non-ASCII letter, so its byte count differs from its character count. The
    // lower-case "content-type" checks that the caller's header replaces the default whatever its
    // case; a second one would raise the count checked below to 2.
    auto r = Http::Post(web.Url("/echo"), body,
                        {{"PUBLIC-AUTHORIZATION", "ab12"},
                         {"content-type", "application/json"},
                         {"X-Authorization-Nonce", "-2147483648"}});
    ASSERT_TRUE(Finish(r));
    EXPECT_TRUE(r->succeeded());
    EXPECT_EQ(r->text(), "{\"status\":\"ok\"}");
    httplib::Request req = Seen();
    EXPECT_EQ(req.body, body);
    EXPECT_EQ(req.get_header_value("PUBLIC-AUTHORIZATION"), "ab12");
    EXPECT_EQ(req.get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(req.get_header_value("X-Authorization-Nonce"), "-2147483648");
    EXPECT_EQ(req.get_header_value_count("Content-Type"), 1u);

    // The explicit length matters: built from the literal alone, the string would end at the
    // leading zero byte and be empty. With no type given, the client has to supply the
    // octet-stream default.
    auto bytes = Http::Post(web.Url("/echo"), std::string("\0\x01", 2));
    ASSERT_TRUE(Finish(bytes));
    req = Seen();
    EXPECT_EQ(req.body, std::string("\0\x01", 2));
    EXPECT_EQ(req.get_header_value("Content-Type"), "application/octet-stream");
}

TEST_F(HttpTest, AHeaderThatWouldSplitTheRequestIsRefusedBeforeSending) {
    // Three ways to break a header: a CR LF in the value, which would start a new line reading
    // "Injected: yes", a space in the name, and an empty name.
    for (HttpHeaders headers : {HttpHeaders{{"X-Test", "a\r\nInjected: yes"}},
                                HttpHeaders{{"Bad Name", "v"}}, HttpHeaders{{"", "v"}}}) {
        auto r = Http::Post(web.Url("/echo"), "{}", headers);
        // Done without a single Poll, so the refusal happens inside Post itself.
        EXPECT_TRUE(r->isDone());
        EXPECT_FALSE(r->succeeded());
        EXPECT_FALSE(r->error().empty());
    }
    auto after = Http::Post(web.Url("/echo"), "{}");
    ASSERT_TRUE(Finish(after));
    // Only the valid post reached the handler. Any of the three bad ones getting through would
    // make this 2 or more.
    EXPECT_EQ(posts.load(), 1);
}

TEST_F(HttpTest, FormFieldsArriveExactlyAsWritten) {
    HttpFormFields fields = {{"loginMethod", "true"},
                             {"email", "a+b@example.org"},
                             {"password", "p&ss=w rd%20?#"},
                             {"name", "Zoë"},
                             {"empty", ""}};
    auto r = Http::PostForm(web.Url("/echo"), fields);
    ASSERT_TRUE(Finish(r));
    EXPECT_TRUE(r->succeeded());
    httplib::Request req = Seen();
    EXPECT_EQ(req.get_header_value("Content-Type"), "application/x-www-form-urlencoded");
    for (const auto& [name, value] : fields) {
        // An absent parameter also reads as an empty string, so the "empty" field needs this
        // separate check.
        EXPECT_TRUE(req.has_param(name.c_str())) << name;
        EXPECT_EQ(req.get_param_value(name.c_str()), value) << name;
    }
    // Catches a value that was split into extra parameters.
    EXPECT_EQ(req.params.size(), fields.size());
}

TEST_F(HttpTest, FileUrlsWorkForGet) {
    velto::test::TempFolder dir;
    std::ofstream(dir / "version") << "7";
    // The / binds tighter than the +, so the path is put together first and the scheme goes in
    // front of it.
    auto r = Http::Get("file://" + dir / "version");
    auto missing = Http::Get("file://" + dir / "absent");
    ASSERT_TRUE(velto::test::PollUntil([&] { return r->isDone() && missing->isDone(); }));
    EXPECT_TRUE(r->succeeded()) << r->error();
    EXPECT_EQ(r->text(), "7");
    EXPECT_FALSE(missing->succeeded());
    EXPECT_FALSE(missing->error().empty());
}

// A request made by a routine that finishes before the frame is over has the next frame come at
// once (the window loop does not pause), where the routine sees it; one still running does not.
TEST_F(HttpTest, ARequestThatFinishesWithinItsFrameAsksForAPromptFrame) {
    velto::test::TestWorld tw;
    velto::test::TempFolder dir;
    std::ofstream(dir / "version") << "7";
    struct Local {
        // The url is taken by value because a coroutine keeps its parameters across a suspension,
        // and a reference to the caller's temporary would dangle. The object behind out must
        // outlive the routine.
        static Routine Fetch(std::string url, std::shared_ptr<HttpRequest>* out) {
            co_await NextFrame();
            *out = Http::Get(url);
        }
    };
    std::shared_ptr<HttpRequest> file, stalled;
    tw.world.StartRoutine(Local::Fetch("file://" + dir / "version", &file));
    tw.world.StartRoutine(Local::Fetch(web.Url("/stall"), &stalled));
    tw.Frame();
    ASSERT_TRUE(file && stalled);
    EXPECT_TRUE(file->isDone());
    // Zero asks for the next frame at once, because the file request was already done when this
    // frame ended.
    EXPECT_EQ(tw.world.SecondsToNextWait(), 0);
    tw.Frame();
    EXPECT_FALSE(stalled->isDone());
    // The stalled request is still running, yet no timed wait is pending, so it does not make the
    // loop spin.
    EXPECT_EQ(tw.world.SecondsToNextWait(), std::numeric_limits<double>::infinity());
}

TEST_F(HttpTest, SchemesOtherThanHttpAndFileAreRefused) {
    auto r = Http::Get("ftp://127.0.0.1/file");
    ASSERT_TRUE(Finish(r));
    EXPECT_FALSE(r->succeeded());
    EXPECT_FALSE(r->error().empty());
}

}  // namespace
}  // namespace engine

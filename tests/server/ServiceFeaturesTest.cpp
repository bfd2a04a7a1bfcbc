// What the service does around the endpoints: HTTPS with a certificate, browsers' CORS requests
// from the origins a school allows, throttled enrolments, and failures of its database.

#include <gtest/gtest.h>

#include <cstdlib>

#include "harness/BrokenPipes.h"
#include "harness/ServiceHarness.h"

namespace velto::test {
namespace {

// Each test starts a RunningService of its own, and most then send it requests over a real
// connection and judge the reply. StatusOf boils a reply down to the one word the tests compare.
// Tests that log in call SeedSchool first, because the service starts on a database without
// accounts. Options have to be set before the service is built, while its clock and tables can be
// changed as it runs. Form does not escape its arguments, so callers pass them encoded:
// correct+horse arrives as "correct horse".
std::string Form(const std::string& email, const std::string& password) {
    return "loginMethod=true&email=" + email + "&password=" + password + "&device=ab12cd";
}

// Prefers code and falls back to status, so a reply without a code gives "ok" and a refusal gives
// its own reason, such as "throttled". A body that is not a JSON object comes back whole, since
// the false argument stops the parser from throwing.
std::string StatusOf(const httplib::Result& result) {
    if (!result) return "(no reply)";
    auto reply = nlohmann::json::parse(result->body, nullptr, false);
    return reply.is_object() ? reply.value("code", reply.value("status", "")) : result->body;
}

TEST(ServiceFeaturesTest, HttpsWithACertificateMadeByOpenssl) {
    TempFolder certs;
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost "
        "-addext subjectAltName=IP:127.0.0.1 -keyout " +
        certs / "key.pem" + " -out " + certs / "cert.pem" + " > " + certs / "openssl.log" + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    server::ServiceOptions options;
    options.certFile = certs / "cert.pem";
    options.keyFile = certs / "key.pem";
    RunningService service(options);
    SeedSchool(service.db());
    EXPECT_EQ(service.BaseUrl().rfind("https://127.0.0.1:", 0), 0u);

    IgnoreBrokenPipes();
    httplib::SSLClient client("127.0.0.1", service.Port());
    client.set_ca_cert_path((certs / "cert.pem").c_str());
    client.enable_server_certificate_verification(true);
    auto result =
        client.Post("/devices/enroll-device", Form("teacher%40school.test", "correct+horse"),
                    "application/x-www-form-urlencoded");
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(StatusOf(result), "ok");
    EXPECT_EQ(result->get_header_value("Strict-Transport-Security"), "max-age=31536000");

    // Suites without forward secrecy or with CBC, and TLS before 1.2, find no partner.
    auto handshake = [&](const std::string& options) {
        const std::string command =
            "openssl s_client -connect 127.0.0.1:" + std::to_string(service.Port()) + " " +
            options + " < /dev/null > " + certs / "s_client.log" + " 2>&1";
        return std::system(command.c_str()) == 0;
    };
    EXPECT_TRUE(handshake("-tls1_2 -cipher ECDHE-RSA-AES128-GCM-SHA256"));
    EXPECT_TRUE(handshake("-tls1_3"));
    EXPECT_FALSE(handshake("-tls1_2 -cipher AES128-GCM-SHA256"));
    EXPECT_FALSE(handshake("-tls1_2 -cipher ECDHE-RSA-AES128-SHA256:ECDHE-RSA-AES128-SHA"));
    EXPECT_FALSE(handshake("-tls1_1 -cipher ALL@SECLEVEL=0"));

    // Plain HTTP to the TLS port gets no reply.
    EXPECT_NE(StatusOf(service.Client().Post("/classes/classes", "{}", "application/json")), "ok");

    options.keyFile = certs / "openssl.log";
    EXPECT_THROW(server::Service(service.db(), options), server::ServiceError);
}

TEST(ServiceFeaturesTest, PlainHttpOnlyOnLoopback) {
    RunningService service;
    server::ServiceOptions options;
    // Names count by the addresses they stand for: "0" is every address, however it is spelled.
    for (const char* host : {"0.0.0.0", "0", "::"}) {
        options.host = host;
        EXPECT_THROW(server::Service(service.db(), options), server::ServiceError) << host;
    }
    for (const char* host : {"localhost", "127.0.0.2", "::1"}) {
        options.host = host;
        EXPECT_NO_THROW(server::Service(service.db(), options)) << host;
    }
    options.host = "127.0.0.1";
    options.allowedOrigins = {"https://school.test/path"};
    EXPECT_THROW(server::Service(service.db(), options), server::ServiceError);
}

TEST(ServiceFeaturesTest, OnlyAllowedOriginsGetCorsHeaders) {
    server::ServiceOptions options;
    options.allowedOrigins = {"https://play.school.test", "http://localhost:8000"};
    RunningService service(options);
    auto client = service.Client();
    for (auto [origin, allowed] :
         std::vector<std::pair<std::string, bool>>{{"https://play.school.test", true},
                                                   {"http://localhost:8000", true},
                                                   {"https://evil.test", false},
                                                   {"https://play.school.test.evil.test", false}}) {
        SCOPED_TRACE(origin);
        auto preflight = client.Options(
            "/save-session", {{"Origin", origin},
                              {"Access-Control-Request-Method", "POST"},
                              {"Access-Control-Request-Headers", "authorization,idempotency-key"}});
        ASSERT_TRUE(preflight);
        EXPECT_EQ(preflight->status, 204);
        EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"),
                  allowed ? origin : "");
        // A browser refuses a preflight that names the origin twice.
        EXPECT_EQ(preflight->get_header_value_count("Access-Control-Allow-Origin"),
                  allowed ? 1u : 0u);
        if (allowed) {
            auto headers = preflight->get_header_value("Access-Control-Allow-Headers");
            EXPECT_NE(headers.find("idempotency-key"), std::string::npos);
            EXPECT_NE(headers.find("x-authorization-nonce"), std::string::npos);
        }
        auto post = client.Post("/classes/classes", {{"Origin", origin}}, "{}", "application/json");
        ASSERT_TRUE(post);
        // Another origin's page may read only its refusal.
        EXPECT_EQ(StatusOf(post), allowed ? "not-signed" : "origin-not-allowed");
        EXPECT_EQ(post->get_header_value("Access-Control-Allow-Origin"), origin);
        EXPECT_EQ(post->get_header_value_count("Access-Control-Allow-Origin"), 1u);
    }
    RunningService closed;
    auto none = closed.Client().Options("/save-session", {{"Origin", "https://play.school.test"}});
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_header("Access-Control-Allow-Origin"));
}

TEST(ServiceFeaturesTest, APageOfAnOriginNotAllowedIsRefusedBeforeTheServiceActs) {
    server::ServiceOptions options;
    options.allowedOrigins = {"https://play.school.test"};
    RunningService service(options);
    SchoolFixture school = SeedSchool(service.db());
    auto client = service.Client();
    const std::string self = "127.0.0.1:" + std::to_string(service.Port());
    auto devices = [&] {
        std::int64_t n = 0;
        service.db().Transact([&](server::Sql& sql) {
            n = sql.Query("SELECT COUNT(*) FROM devices", {}).at(0).Int(0);
        });
        return n;
    };
    const std::int64_t before = devices();
    struct Case {
        std::string origin;  // empty: no Origin header
        std::string host;    // empty: the client's own
        bool accepted;
    };
    for (const Case& c :
         std::vector<Case>{{"https://evil.test", "", false},
                           {"https://play.school.test.evil.test", "", false},
                           {"http://play.school.test", "", false},
                           {"https://play.school.test", "", true},
                           {"", "", true},
                           {"http://" + self, "", true},
                           {"https://teacher.school.test", "teacher.school.test:443", true},
                           {"https://teacher.school.test:8443", "teacher.school.test", false}}) {
        SCOPED_TRACE(c.origin + " on " + c.host);
        httplib::Headers headers;
        if (!c.origin.empty()) headers.emplace("Origin", c.origin);
        if (!c.host.empty()) headers.emplace("Host", c.host);
        auto post = client.Post("/devices/enroll-device", headers,
                                Form("teacher%40school.test", "correct+horse"),
                                "application/x-www-form-urlencoded");
        ASSERT_TRUE(post);
        if (c.accepted) {
            EXPECT_EQ(StatusOf(post), "ok");
            continue;
        }
        EXPECT_EQ(post->status, 403);
        EXPECT_EQ(StatusOf(post), "origin-not-allowed");
        EXPECT_NE(post->body.find(c.origin), std::string::npos) << "the error names the origin";
        // The page that sent it can read why, and only that.
        EXPECT_EQ(post->get_header_value("Access-Control-Allow-Origin"), c.origin);
    }
    EXPECT_EQ(devices() - before, 4) << "only accepted enrolments enrol a device";
    (void)school;
}

TEST(ServiceFeaturesTest, RepeatedWrongPasswordsLockTheAddressForAWhile) {
    RunningService service;
    SeedSchool(service.db());
    auto client = service.Client();
    auto post = [&](const std::string& password) {
        return StatusOf(client.Post("/devices/enroll-device",
                                    Form("teacher%40school.test", password),
                                    "application/x-www-form-urlencoded"));
    };
    for (int i = 0; i < server::LoginThrottle::kMaxFailures; ++i)
        EXPECT_EQ(post("wrong" + std::to_string(i)), "wrong-login");
    // The right password is refused as well, so a guesser learns nothing from trying on during the
    // lock.
    EXPECT_EQ(post("correct+horse"), "throttled");
    // The service takes its time from now, so this replaces a real wait. The lock must be over
    // after exactly kLockSeconds.
    service.now += server::LoginThrottle::kLockSeconds;
    EXPECT_EQ(post("correct+horse"), "ok");
}

TEST(ServiceFeaturesTest, AFailingDatabaseAnswersAnInternalError) {
    RunningService service;
    SchoolFixture school = SeedSchool(service.db());
    TestDevice device = service.Enrol(school.teacherId);
    // Dropped only after the device is enrolled, so the failure comes when the signed request
    // needs its nonce recorded.
    service.db().Transact([](server::Sql& sql) { sql.Script("DROP TABLE nonces"); });
    auto result = service.PostSigned(device, "/classes/classes", "{}");
    ASSERT_TRUE(result);
    auto reply = nlohmann::json::parse(result->body);
    EXPECT_EQ(reply["status"], "error");
    EXPECT_EQ(reply["internal"], true);
    EXPECT_EQ(result->status, 503);
    // The database's own text stays in the log.
    EXPECT_EQ(result->body.find("nonces"), std::string::npos);
}

TEST(ServiceFeaturesTest, UnknownPathsAndMethodsAnswerJson) {
    RunningService service;
    auto client = service.Client();
    auto missing = client.Post("/nothing-here", "{}", "application/json");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(StatusOf(missing), "not-found");
    auto get = client.Get("/save-session");
    ASSERT_TRUE(get);
    EXPECT_EQ(nlohmann::json::parse(get->body).value("status", ""), "error");
}

}  // namespace
}  // namespace velto::test

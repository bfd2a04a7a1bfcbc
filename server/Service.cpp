#include "server/Service.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "server/Log.h"
#include "server/OriginCheck.h"
#include "server/Passwords.h"
#include "server/Replies.h"
#include "server/Routes.h"

namespace velto::server {
namespace {

std::int64_t SystemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A browser's preflight fails for a page that sends a header not listed here. The list covers the
// three headers VerifySignedCall reads and the idempotency key of "/save-session".
constexpr const char* kAllowedHeaders =
    "content-type, authorization, public-authorization, x-authorization-nonce, idempotency-key";

}  // namespace

bool IsLoopbackHost(const std::string& host) {
    std::string name = host;
    if (name.size() > 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    if (name.empty()) return false;
    // What the name resolves to decides, not how it is spelled: "127.0.0.1.example.org" or a
    // name of this machine's public address must not pass.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    bool loopback = true;
    for (addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
            loopback = loopback && (ntohl(in->sin_addr.s_addr) >> 24) == 127;
        } else if (a->ai_family == AF_INET6) {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ai_addr);
            loopback = loopback && IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
        } else {
            loopback = false;
        }
    }
    freeaddrinfo(found);
    return loopback;
}

bool IsOrigin(const std::string& origin) {
    std::string rest;
    if (origin.rfind("https://", 0) == 0)
        rest = origin.substr(8);
    else if (origin.rfind("http://", 0) == 0)
        rest = origin.substr(7);
    else
        return false;
    if (rest.empty()) return false;
    for (char c : rest)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
              c == '[' || c == ']'))
            return false;
    return true;
}

void PostRoute(HttpRoutes& http, const std::string& path,
               std::function<void(const httplib::Request&, httplib::Response&)> handler) {
    http.Post(path, [path, handler = std::move(handler)](const httplib::Request& req,
                                                         httplib::Response& res) {
        try {
            handler(req, res);
        } catch (const Refusal& refusal) {
            LogEvent("POST " + path + " refused (" + refusal.code + "): " + refusal.what());
            Reply(res, refusal.status, ErrorReply(refusal.code, refusal.what()));
        } catch (const DatabaseError& e) {
            LogLine("POST " + path + " failed: database: " + e.what());
            Reply(res, 503, InternalErrorReply());
        } catch (const PasswordsBusy& e) {
            LogLine("POST " + path + " failed: " + e.what());
            Reply(res, 503, InternalErrorReply());
        } catch (const std::exception& e) {
            LogLine("POST " + path + " failed: " + e.what());
            Reply(res, 500, InternalErrorReply());
        }
    });
}

Service::Service(Database& db, ServiceOptions options)
    : options_(std::move(options)), context_{db, options_.clock ? options_.clock : SystemSeconds} {
    const bool tls = !options_.certFile.empty() || !options_.keyFile.empty();
    if (tls && (options_.certFile.empty() || options_.keyFile.empty()))
        throw ServiceError("HTTPS needs both --cert and --key");
    if (!tls && !IsLoopbackHost(options_.host))
        throw ServiceError(
            "plain HTTP is served on a loopback address only; give --cert "
            "and --key to listen on " +
            options_.host);
    for (const std::string& origin : options_.allowedOrigins)
        if (!IsOrigin(origin))
            throw ServiceError("--allow-origin takes scheme://host[:port], not " + origin);

    HttpLimits limits = options_.limits;
    limits.workers = options_.threads < 1 ? 1 : options_.threads;
    limits.keepAlive = std::chrono::seconds(options_.keepAliveSeconds);
    limits.maxBodyBytes = kMaxBodyBytes;
    try {
        http_ = std::make_unique<HttpServer>(routes_, limits,
                                             HttpTls{options_.certFile, options_.keyFile});
    } catch (const HttpSetupError& e) {
        throw ServiceError(e.what());
    }

    routes_.SetErrorReply([](const httplib::Request& req, httplib::Response& res) {
        if (res.status == 413) {
            LogEvent(req.method + " " + req.path + " refused: the body is over 1 MB");
            Reply(res, 413, ErrorReply(codes::kTooLarge, "The request is larger than 1 MB"));
        } else if (res.status == 404) {
            Reply(res, 404, ErrorReply(codes::kNotFound, "There is no such path"));
        } else if (res.status >= 500) {
            Reply(res, res.status, InternalErrorReply());
        } else {
            Reply(res, res.status, ErrorReply(codes::kBadRequest, "The request is not valid"));
        }
    });
    routes_.AddCheck(
        [origins = options_.allowedOrigins](const httplib::Request& req, httplib::Response& res) {
            return !AcceptOrigin(req, res, origins);
        });
    AddCors();
    // For a load balancer's health checks: answers once the database answers.
    routes_.Get("/health", [&db = context_.db](const httplib::Request&, httplib::Response& res) {
        try {
            db.Read([](Sql& sql) { sql.Query("SELECT 1"); });
            Reply(res, 200, OkReply());
        } catch (const std::exception& e) {
            LogLine("GET /health failed: " + std::string(e.what()));
            Reply(res, 503, InternalErrorReply());
        }
    });
    AddGameRoutes(routes_, context_);
    for (const auto& add : options_.extraRoutes)
        add(routes_, context_, tls);
}

// Destroying a thread that is still joinable ends the program, so it is stopped and joined first.
Service::~Service() {
    Stop();
}

void Service::AddCors() {
    auto origins = options_.allowedOrigins;
    auto allowed = [origins](const httplib::Request& req) -> std::string {
        std::string origin = req.get_header_value("Origin");
        for (const std::string& o : origins)
            if (o == origin) return origin;
        return "";
    };
    routes_.SetFinish([allowed](const httplib::Request& req, httplib::Response& res) {
        std::string origin = allowed(req);
        // A preflight's answer names the origin already; a second copy makes browsers refuse it.
        if (origin.empty() || res.has_header("Access-Control-Allow-Origin")) return;
        res.set_header("Access-Control-Allow-Origin", origin);
        res.set_header("Vary", "Origin");
    });
    routes_.Options(".*", [allowed](const httplib::Request& req, httplib::Response& res) {
        res.status = 204;
        std::string origin = allowed(req);
        if (origin.empty()) return;
        res.set_header("Access-Control-Allow-Origin", origin);
        res.set_header("Access-Control-Allow-Methods", "POST, OPTIONS");
        res.set_header("Access-Control-Allow-Headers", kAllowedHeaders);
        res.set_header("Access-Control-Max-Age", "600");
        res.set_header("Vary", "Origin");
    });
}

void Service::Listen() {
    bool loopback = false;
    try {
        port_ = http_->Bind(options_.host, options_.port, loopback);
    } catch (const HttpSetupError& e) {
        const std::string why = e.error == EADDRINUSE ? "the port is in use"
                                : e.error != 0        ? std::strerror(e.error)
                                                      : e.what();
        throw ServiceError("cannot listen on " + options_.host + ":" +
                           std::to_string(options_.port) + ": " + why);
    }
    if (!loopback && options_.certFile.empty())
        throw ServiceError(
            "plain HTTP is served on a loopback address only; give --cert "
            "and --key to listen on " +
            options_.host);
}

std::string Service::BaseUrl() const {
    const bool tls = !options_.certFile.empty();
    std::string host = options_.host.find(':') != std::string::npos && options_.host[0] != '['
                           ? "[" + options_.host + "]"
                           : options_.host;
    return (tls ? "https://" : "http://") + host + ":" + std::to_string(port_);
}

void Service::Run() {
    http_->Run();
}

void Service::Start() {
    thread_ = std::thread([this] { Run(); });
    http_->WaitRunning();
}

void Service::Stop() {
    if (http_) http_->Stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace velto::server

#pragma once
// The classroom web service over HTTP(S): the game's endpoints on one database. Plain HTTP is
// served on a loopback address only; anywhere else the service needs a certificate and its key.
// Every reply, refusals and failures included, is a JSON object.
//
// More routes (a teacher's pages, for example) are added on Http() with the same RouteContext
// before Start() or Run().

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "server/http/HttpRoutes.h"
#include "server/http/HttpServer.h"
#include "server/storage/Database.h"

namespace velto::server {

class ServiceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ServiceOptions {
    std::string host = "127.0.0.1";
    // 0 picks a free port (tests).
    int port = 8787;
    std::string certFile;
    std::string keyFile;
    // Origins (scheme://host[:port]) whose pages may call the service from a browser.
    std::vector<std::string> allowedOrigins;
    // Workers that run the routes; connections themselves hold none.
    int threads = 128;
    // How long an idle kept-alive connection stays open.
    int keepAliveSeconds = 5;
    // Deadlines and caps of the HTTP core (threads and keepAliveSeconds above win over theirs).
    HttpLimits limits;
    // Unix seconds; the system clock unless a test sets another.
    std::function<std::int64_t()> clock;
    // More routes (the teacher's pages), added with the game's before the service starts;
    // tls tells them whether their cookies must be Secure.
    std::vector<std::function<void(HttpRoutes&, const struct RouteContext&, bool tls)>> extraRoutes;
};

// What every route needs.
struct RouteContext {
    Database& db;
    std::function<std::int64_t()> now;
};

// Request bodies larger than this are refused as they are read (before, when announced).
inline constexpr std::size_t kMaxBodyBytes = 1024 * 1024;

// Registers a POST route whose failures all end as JSON replies (Refusal as its status and code,
// a database failure as an internal error) with a line in the log.
void PostRoute(HttpRoutes& http, const std::string& path,
               std::function<void(const httplib::Request&, httplib::Response&)> handler);

// Whether every address host names is a loopback one ("localhost", "127.0.0.1", "::1").
bool IsLoopbackHost(const std::string& host);
// Whether origin is scheme://host[:port] with an http or https scheme and nothing after.
bool IsOrigin(const std::string& origin);

class Service {
  public:
    // Throws ServiceError for options that cannot serve (plain HTTP off loopback, unreadable
    // certificate).
    Service(Database& db, ServiceOptions options);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Binds the address. Throws ServiceError("cannot listen on …"), and for plain HTTP on an
    // address that turns out not to be a loopback one.
    void Listen();
    int Port() const { return port_; }
    std::string BaseUrl() const;
    // Serves until Stop(); Listen() first.
    void Run();
    // Serves on a thread of its own; returns once requests are accepted.
    void Start();
    void Stop();

    HttpRoutes& Http() { return routes_; }
    RouteContext& Context() { return context_; }
    HttpCounters Counters() const { return http_->Counters(); }

  private:
    void AddCors();

    ServiceOptions options_;
    RouteContext context_;
    HttpRoutes routes_;
    std::unique_ptr<HttpServer> http_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace velto::server

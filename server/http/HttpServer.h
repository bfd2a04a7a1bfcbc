#pragma once
// The service's HTTP(S) core: one event loop for every connection (a slow or idle one costs a
// socket, not a thread) and a fixed pool of workers for the routes, which block on the database
// and on password hashes. Every limit below holds whatever a client sends: a request's headers
// and its body each have a deadline, a body larger than maxBodyBytes is refused as it is read
// (chunked or not), and when connections run out the longest-waiting idle one makes room.

#include <chrono>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

#include "server/http/HttpRoutes.h"

namespace velto::server {

struct HttpLimits {
    // Workers that run the routes.
    int workers = 64;
    // Threads of the event loop; parsing and TLS are all they do.
    int ioThreads = 2;
    // From a connection's first byte (or its TLS handshake) to the end of a request's headers.
    std::chrono::milliseconds headerDeadline{10'000};
    // For a whole body once its headers are in.
    std::chrono::milliseconds bodyDeadline{30'000};
    std::chrono::milliseconds writeDeadline{10'000};
    // How long a kept-alive connection may wait for its next request's headers.
    std::chrono::milliseconds keepAlive{5'000};
    int maxRequestsPerConnection = 100;
    std::size_t maxConnections = 8'192;
    std::size_t maxConnectionsPerAddress = 512;
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxHeaderCount = 100;
    std::size_t maxBodyBytes = 1024 * 1024;
    int backlog = 1024;
};

struct HttpTls {
    std::string certFile;
    std::string keyFile;
};

// Thrown for a certificate that cannot be used or an address that cannot be bound.
class HttpSetupError : public std::runtime_error {
  public:
    HttpSetupError(const std::string& what, int error = 0)
        : std::runtime_error(what), error(error) {}
    // The errno of a failed bind, 0 otherwise.
    int error;
};

// What a refused connection or request was, for tests and the log.
struct HttpCounters {
    std::size_t open = 0;
    std::size_t evicted = 0;
    std::size_t timedOut = 0;
};

class HttpServer {
  public:
    // routes must outlive the server; tls empty serves plain HTTP.
    HttpServer(const HttpRoutes& routes, HttpLimits limits, const HttpTls& tls);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens on the first address host resolves to; port 0 picks a free one.
    // Answers the bound port and whether the bound address is a loopback one.
    int Bind(const std::string& host, int port, bool& loopback);
    // Serves on this thread and limits.ioThreads - 1 more until Stop().
    void Run();
    // Waits until Run() has its event loop going.
    void WaitRunning();
    // Stops accepting, closes idle connections, lets requests in progress answer (for a few
    // seconds at most), then ends Run(). Safe to call more than once and from any thread.
    void Stop();
    HttpCounters Counters() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace velto::server

/*
 * Builds an HTTP or HTTPS server from the options, hooks the shared handling around its routes,
 * and runs it on the caller's thread or its own. The constructor checks the options and registers
 * everything but binds nothing; Listen() binds, then Run() or Start() serves, and Stop() ends it.
 * A request meets the size check first, then its route, where PostRoute turns exceptions into
 * replies; the error handler fills in error replies that have no body, and the CORS step adds its
 * headers last.
 */
#include "server/Service.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include "server/Log.h"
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
    return host == "localhost" || host == "::1" || host == "[::1]" || host.rfind("127.", 0) == 0;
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

void PostRoute(httplib::Server& http, const std::string& path,
               std::function<void(const httplib::Request&, httplib::Response&)> handler) {
    // Refusal is a std::exception too, so its catch must stay ahead of the general one, or a
    // refusal would go out as a 500. For the internal failures the exception's text goes to the
    // log only, and the client gets a fixed message.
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
        } catch (const std::exception& e) {
            LogLine("POST " + path + " failed: " + e.what());
            Reply(res, 500, InternalErrorReply());
        }
    });
}

// context_ reads options_.clock, so options_ must stay declared before context_ in the class:
// members are initialised in that order.
Service::Service(Database& db, ServiceOptions options)
    : options_(std::move(options)), context_{db, options_.clock ? options_.clock : SystemSeconds} {
    // Either file alone turns HTTPS on, so that a forgotten --key ends in an error and not in
    // plain HTTP.
    const bool tls = !options_.certFile.empty() || !options_.keyFile.empty();
    if (tls) {
        if (options_.certFile.empty() || options_.keyFile.empty())
            throw ServiceError("HTTPS needs both --cert and --key");
        auto server = std::make_unique<httplib::SSLServer>(options_.certFile.c_str(),
                                                           options_.keyFile.c_str());
        // SSLServer does not throw for a bad certificate or key; it has to be asked.
        if (!server->is_valid())
            throw ServiceError("the certificate " + options_.certFile + " or its key " +
                               options_.keyFile + " cannot be read or do not match");
        http_ = std::move(server);
    } else {
        if (!IsLoopbackHost(options_.host))
            throw ServiceError(
                "plain HTTP is served on a loopback address only; give --cert "
                "and --key to listen on " +
                options_.host);
        http_ = std::make_unique<httplib::Server>();
    }
    for (const std::string& origin : options_.allowedOrigins)
        if (!IsOrigin(origin))
            throw ServiceError("--allow-origin takes scheme://host[:port], not " + origin);

    const int threads = options_.threads < 1 ? 1 : options_.threads;
    // httplib takes ownership of the pool. At least one thread is needed, as a pool of none would
    // never run a request.
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http_->set_payload_max_length(kMaxBodyBytes);
    http_->set_read_timeout(10, 0);
    http_->set_write_timeout(10, 0);
    http_->set_keep_alive_max_count(1000);
    http_->set_keep_alive_timeout(options_.keepAliveSeconds);
    // Address reuse lets a restart bind at once; port sharing is left off, so a second service
    // on a port in use fails instead of splitting the requests with the first.
    http_->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    // httplib calls this for every status from 400 up, the routes' own refusals included; a body
    // that is already there is such an answer and must be left as it is.
    http_->set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request& req, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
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
            return httplib::Server::HandlerResponse::Handled;
        }));
    // A body announced as too large is refused before a byte of it is read (a chunked one is cut
    // off at the limit by the payload length above).
    http_->set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        const std::string length = req.get_header_value("Content-Length");
        // At most 18 digits always fit a long long, so stoll cannot overflow; longer texts are
        // left to the payload limit, and text that is not a number counts as 0. "1048576" passes
        // and "1048577" gets the 413.
        if (length.empty() || length.size() > 18 ||
            std::stoll(length.find_first_not_of("0123456789") == std::string::npos
                           ? length
                           : "0") <= static_cast<long long>(kMaxBodyBytes))
            return httplib::Server::HandlerResponse::Unhandled;
        LogEvent(req.method + " " + req.path + " refused: the body is over 1 MB");
        Reply(res, 413, ErrorReply(codes::kTooLarge, "The request is larger than 1 MB"));
        // The unread body would stand where the next request should begin, so the client is told
        // not to reuse the connection.
        res.set_header("Connection", "close");
        return httplib::Server::HandlerResponse::Handled;
    });
    AddCors();
    // httplib takes the first route that matches, so a game route wins over an extra route with
    // the same path.
    AddGameRoutes(*http_, context_);
    for (const auto& add : options_.extraRoutes)
        add(*http_, context_, tls);
}

// Destroying a thread that is still joinable ends the program, so it is stopped and joined first.
Service::~Service() {
    Stop();
}

void Service::AddCors() {
    auto origins = options_.allowedOrigins;
    // Gives back the request's origin when it is on the list, otherwise an empty text, which means
    // that no CORS headers are sent and the browser keeps the reply from the page.
    auto allowed = [origins](const httplib::Request& req) -> std::string {
        std::string origin = req.get_header_value("Origin");
        for (const std::string& o : origins)
            if (o == origin) return origin;
        return "";
    };
    // Runs on error replies as well, so a page can read why its call was refused.
    http_->set_post_routing_handler([allowed](const httplib::Request& req, httplib::Response& res) {
        std::string origin = allowed(req);
        // A preflight's answer names the origin already; a second copy makes browsers refuse it.
        if (origin.empty() || res.has_header("Access-Control-Allow-Origin")) return;
        res.set_header("Access-Control-Allow-Origin", origin);
        // Keeps a cache from handing a reply made for one origin to a page of another.
        res.set_header("Vary", "Origin");
    });
    http_->Options(".*", [allowed](const httplib::Request& req, httplib::Response& res) {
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
    // Cleared so that an error left by an earlier call is not reported as the reason here; it is
    // copied below before building the message can change it.
    errno = 0;
    if (options_.port == 0) {
        // The port picked by the system is kept in port_, which BaseUrl() and Port() report.
        port_ = http_->bind_to_any_port(options_.host);
        if (port_ > 0) return;
    } else if (http_->bind_to_port(options_.host, options_.port)) {
        port_ = options_.port;
        return;
    }
    const int error = errno;
    std::string why = error == EADDRINUSE ? "the port is in use"
                      : error != 0        ? std::strerror(error)
                                          : "the address is not one of this machine's";
    throw ServiceError("cannot listen on " + options_.host + ":" + std::to_string(options_.port) +
                       ": " + why);
}

std::string Service::BaseUrl() const {
    const bool tls = !options_.certFile.empty();
    std::string host = options_.host.find(':') != std::string::npos && options_.host[0] != '['
                           ? "[" + options_.host + "]"
                           : options_.host;
    return (tls ? "https://" : "http://") + host + ":" + std::to_string(port_);
}

void Service::Run() {
    http_->listen_after_bind();
}

// Listen() must have succeeded before this, since Run() serves the address bound there.
void Service::Start() {
    thread_ = std::thread([this] { Run(); });
    while (!http_->is_running())
        std::this_thread::yield();
}

// The server must stop before the join, which would otherwise wait for a loop that does not end. A
// second call finds nothing to join.
void Service::Stop() {
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace velto::server

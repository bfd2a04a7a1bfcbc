#include "server/http/HttpServer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>

#include <array>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/Log.h"

namespace velto::server {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr auto kNoThrow = asio::as_tuple(asio::use_awaitable);

// A client that writes a request's headers and its body separately, with Nagle's algorithm on,
// holds the body until the headers are acknowledged; a delayed ACK would cost it 40 ms a request.
// Linux leaves quick-ACK mode on its own, so it is asked for again before each read.
using QuickAck = asio::detail::socket_option::boolean<IPPROTO_TCP, TCP_QUICKACK>;

void AckAtOnce(tcp::socket& socket) {
    boost::system::error_code ignored;
    socket.set_option(QuickAck(true), ignored);
}

// TLS 1.2 with forward secrecy and authenticated encryption only; TLS 1.3 has nothing else.
constexpr const char* kTls12Ciphers =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

std::unique_ptr<asio::ssl::context> MakeTls(const HttpTls& tls) {
    if (tls.certFile.empty()) return nullptr;
    auto context = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    SSL_CTX* native = context->native_handle();
    SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
    SSL_CTX_set_options(
        native, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
    boost::system::error_code ec;
    if (SSL_CTX_set_cipher_list(native, kTls12Ciphers) != 1)
        throw HttpSetupError("the TLS cipher list is not known to this OpenSSL");
    context->use_certificate_chain_file(tls.certFile, ec);
    if (!ec) context->use_private_key_file(tls.keyFile, asio::ssl::context::pem, ec);
    if (ec || SSL_CTX_check_private_key(native) != 1)
        throw HttpSetupError("the certificate " + tls.certFile + " or its key " + tls.keyFile +
                             " cannot be read or do not match");
    return context;
}

// One open connection as the admission rules see it.
struct Entry {
    std::string address;
    // Waiting for a request's headers (idle or slow), so it may be closed to make room.
    bool waiting = true;
    std::chrono::steady_clock::time_point waitingSince;
    std::function<void()> close;
};

}  // namespace

struct HttpServer::Impl {
    Impl(const HttpRoutes& routes, HttpLimits limits, const HttpTls& tls)
        : routes(routes),
          limits(limits),
          tls(MakeTls(tls)),
          ioc(limits.ioThreads < 1 ? 1 : limits.ioThreads),
          workers(static_cast<std::size_t>(limits.workers < 1 ? 1 : limits.workers)),
          acceptor(ioc) {}

    const HttpRoutes& routes;
    const HttpLimits limits;
    std::unique_ptr<asio::ssl::context> tls;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::unordered_map<std::uint64_t, Entry> connections;
    std::unordered_map<std::string, std::size_t> perAddress;
    std::uint64_t nextId = 1;
    std::size_t evicted = 0;
    std::size_t timedOut = 0;
    bool running = false;
    std::atomic<bool> stopping{false};
    std::once_flag stopOnce;

    // Declared after the state above: coroutines destroyed with the loop still deregister.
    asio::io_context ioc;
    asio::thread_pool workers;
    tcp::acceptor acceptor;

    // Registers a new connection, closing the longest-waiting idle one of its address (or of
    // all) when a cap is reached. None when every connection in the way is busy.
    std::optional<std::uint64_t> Admit(const std::string& address) {
        std::lock_guard lock(mutex);
        auto makeRoom = [&](bool sameAddress) {
            Entry* oldest = nullptr;
            for (auto& [id, entry] : connections)
                if (entry.waiting && entry.close && (!sameAddress || entry.address == address) &&
                    (!oldest || entry.waitingSince < oldest->waitingSince))
                    oldest = &entry;
            if (!oldest) return false;
            oldest->close();
            ++evicted;
            // Counted out now so that a burst does not close the same one twice.
            oldest->close = nullptr;
            return true;
        };
        if (perAddress[address] >= limits.maxConnectionsPerAddress && !makeRoom(true))
            return std::nullopt;
        if (connections.size() >= limits.maxConnections && !makeRoom(false)) return std::nullopt;
        const std::uint64_t id = nextId++;
        connections[id] = Entry{address, true, std::chrono::steady_clock::now(), nullptr};
        ++perAddress[address];
        return id;
    }

    void SetCloser(std::uint64_t id, std::function<void()> close) {
        std::lock_guard lock(mutex);
        auto found = connections.find(id);
        if (found != connections.end()) found->second.close = std::move(close);
    }

    void SetWaiting(std::uint64_t id, bool waiting) {
        std::lock_guard lock(mutex);
        auto found = connections.find(id);
        if (found == connections.end()) return;
        found->second.waiting = waiting;
        if (waiting) found->second.waitingSince = std::chrono::steady_clock::now();
    }

    void Leave(std::uint64_t id) {
        std::lock_guard lock(mutex);
        auto found = connections.find(id);
        if (found == connections.end()) return;
        auto count = perAddress.find(found->second.address);
        if (count != perAddress.end() && --count->second == 0) perAddress.erase(count);
        connections.erase(found);
        changed.notify_all();
    }

    asio::awaitable<void> Accept() {
        for (;;) {
            auto [ec, socket] = co_await acceptor.async_accept(asio::make_strand(ioc), kNoThrow);
            if (stopping) co_return;
            if (ec) {
                if (ec == asio::error::operation_aborted) co_return;
                // Out of descriptors, most likely: wait a little instead of spinning on it.
                LogLine("the service cannot accept a connection: " + ec.message());
                asio::steady_timer pause(ioc, std::chrono::milliseconds(50));
                co_await pause.async_wait(kNoThrow);
                continue;
            }
            boost::system::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            const tcp::endpoint remote = socket.remote_endpoint(ignored);
            const std::string address = remote.address().to_string();
            auto id = Admit(address);
            if (!id) {
                LogEvent("a connection from " + address + " refused: too many in progress");
                socket.close(ignored);
                continue;
            }
            auto executor = socket.get_executor();
            if (tls) {
                auto stream =
                    std::make_shared<beast::ssl_stream<beast::tcp_stream>>(std::move(socket), *tls);
                asio::co_spawn(executor, Serve(stream, *id, address), asio::detached);
            } else {
                auto stream = std::make_shared<beast::tcp_stream>(std::move(socket));
                asio::co_spawn(executor, Serve(stream, *id, address), asio::detached);
            }
        }
    }

    static tcp::socket& Socket(beast::tcp_stream& stream) { return stream.socket(); }
    static tcp::socket& Socket(beast::ssl_stream<beast::tcp_stream>& stream) {
        return beast::get_lowest_layer(stream).socket();
    }

    template <class Stream>
    asio::awaitable<void> Serve(std::shared_ptr<Stream> stream, std::uint64_t id,
                                std::string address) {
        struct Leaving {
            Impl* impl;
            std::uint64_t id;
            ~Leaving() { impl->Leave(id); }
        } leaving{this, id};
        auto executor = co_await asio::this_coro::executor;
        std::weak_ptr<Stream> handle = stream;
        SetCloser(id, [executor, handle] {
            asio::post(executor, [handle] {
                if (auto s = handle.lock()) beast::get_lowest_layer(*s).close();
            });
        });
        auto& lowest = beast::get_lowest_layer(*stream);
        if constexpr (!std::is_same_v<Stream, beast::tcp_stream>) {
            lowest.expires_after(limits.headerDeadline);
            auto [ec] = co_await stream->async_handshake(asio::ssl::stream_base::server, kNoThrow);
            if (ec) co_return;
        }
        const Ends ends = EndsOf(Socket(*stream));
        beast::flat_buffer buffer;
        for (int served = 0; served < limits.maxRequestsPerConnection; ++served) {
            SetWaiting(id, true);
            // Stop() closes the connections it finds waiting; one that starts to wait after its
            // sweep sees stopping here (both under the same lock) instead of holding Stop() for
            // the whole keep-alive wait.
            if (stopping) break;
            AckAtOnce(lowest.socket());
            lowest.expires_after(served == 0 ? limits.headerDeadline : limits.keepAlive);
            http::request_parser<http::string_body> parser;
            parser.header_limit(static_cast<std::uint32_t>(limits.maxHeaderBytes));
            parser.body_limit(limits.maxBodyBytes);
            auto [headerError, headerBytes] =
                co_await http::async_read_header(*stream, buffer, parser, kNoThrow);
            SetWaiting(id, false);
            if (stopping && headerError) co_return;
            if (headerError == beast::error::timeout) {
                // A connection that sent part of a request and stalled is worth a line; one that
                // simply stayed idle after its last reply is not.
                if (buffer.size() > 0 || served == 0) NoteTimeout(address, "headers");
                co_return;
            }
            if (headerError == http::error::body_limit) {
                co_await Refuse(*stream, parser, 413);
                co_return;
            }
            if (headerError == http::error::header_limit) {
                co_await Refuse(*stream, parser, 431);
                co_return;
            }
            if (headerError == http::error::end_of_stream ||
                headerError == asio::error::operation_aborted ||
                headerError == asio::error::connection_reset || headerError == asio::error::eof)
                co_return;
            if (headerError) {
                co_await Refuse(*stream, parser, 400);
                co_return;
            }
            const auto& header = parser.get();
            if (static_cast<std::size_t>(std::distance(header.begin(), header.end())) >
                limits.maxHeaderCount) {
                co_await Refuse(*stream, parser, 431);
                co_return;
            }
            lowest.expires_after(limits.bodyDeadline);
            if (!parser.is_done() && beast::iequals(header[http::field::expect], "100-continue")) {
                http::response<http::empty_body> go{http::status::continue_, header.version()};
                auto [ec, n] = co_await http::async_write(*stream, go, kNoThrow);
                if (ec) co_return;
            }
            if (!parser.is_done()) {
                // Also sends the ACK of the headers, if one is still held back.
                AckAtOnce(lowest.socket());
                auto [bodyError, bodyBytes] =
                    co_await http::async_read(*stream, buffer, parser, kNoThrow);
                if (bodyError == http::error::body_limit) {
                    co_await Refuse(*stream, parser, 413);
                    co_return;
                }
                if (bodyError == beast::error::timeout) {
                    NoteTimeout(address, "its body");
                    co_return;
                }
                if (bodyError) {
                    if (bodyError != http::error::end_of_stream &&
                        bodyError != asio::error::connection_reset)
                        co_await Refuse(*stream, parser, 400);
                    co_return;
                }
            }
            const bool keepAlive = parser.keep_alive() && !stopping &&
                                   limits.keepAlive.count() > 0 &&
                                   served + 1 < limits.maxRequestsPerConnection;
            auto request = MakeRequest(parser.release(), ends);
            httplib::Response response;
            co_await OnWorkers([&] {
                try {
                    routes.Dispatch(*request, response);
                } catch (const std::exception& e) {
                    // Routes answer their own failures; this is the last line before a crash.
                    LogLine(request->method + " " + request->path + " failed: " + e.what());
                    response = httplib::Response();
                    response.status = 500;
                    routes.Answer(*request, response);
                }
            });
            lowest.expires_after(limits.writeDeadline);
            if (!co_await Write(*stream, *request, response,
                                keepAlive ? limits.maxRequestsPerConnection - served - 1 : 0))
                co_return;
            if (!keepAlive) break;
        }
        co_await Close(*stream);
    }

    // Runs work on a worker and resumes the connection on its own executor once it is done, so
    // the event loop never waits on a route.
    asio::awaitable<void> OnWorkers(std::function<void()> work) {
        co_await asio::async_initiate<decltype(asio::use_awaitable), void()>(
            [this](auto handler, std::function<void()> job) {
                auto home = asio::get_associated_executor(handler);
                asio::post(workers,
                           [handler = std::move(handler), job = std::move(job), home]() mutable {
                               job();
                               asio::post(home, std::move(handler));
                           });
            },
            asio::use_awaitable, std::move(work));
    }

    void NoteTimeout(const std::string& address, const char* what) {
        {
            std::lock_guard lock(mutex);
            ++timedOut;
        }
        LogEvent("a connection from " + address + " closed: " + what + " took too long");
    }

    // Where a connection comes from and arrives at, read once: they hold for all its requests.
    struct Ends {
        std::string remoteAddress;
        int remotePort = 0;
        std::string localAddress;
        int localPort = 0;
    };

    static Ends EndsOf(tcp::socket& socket) {
        boost::system::error_code ignored;
        const tcp::endpoint remote = socket.remote_endpoint(ignored);
        const tcp::endpoint local = socket.local_endpoint(ignored);
        return {remote.address().to_string(), remote.port(), local.address().to_string(),
                local.port()};
    }

    std::unique_ptr<httplib::Request> MakeRequest(http::request<http::string_body> message,
                                                  const Ends& ends) {
        auto req = std::make_unique<httplib::Request>();
        req->method = std::string(message.method_string());
        req->version = message.version() == 10 ? "HTTP/1.0" : "HTTP/1.1";
        req->target = std::string(message.target());
        const std::string& target = req->target;
        const std::size_t query = target.find('?');
        req->path = httplib::detail::decode_url(target.substr(0, query), false);
        if (query != std::string::npos)
            httplib::detail::parse_query_text(target.substr(query + 1), req->params);
        for (const auto& field : message)
            req->headers.emplace(std::string(field.name_string()), std::string(field.value()));
        req->body = std::move(message.body());
        req->remote_addr = ends.remoteAddress;
        req->remote_port = ends.remotePort;
        req->local_addr = ends.localAddress;
        req->local_port = ends.localPort;
        return req;
    }

    // Answers a request that cannot go to its route, then the connection closes.
    template <class Stream>
    asio::awaitable<void> Refuse(Stream& stream, http::request_parser<http::string_body>& parser,
                                 int status) {
        httplib::Request req;
        if (parser.got_some()) {
            req.method = std::string(parser.get().method_string());
            const std::string target(parser.get().target());
            req.path = target.substr(0, target.find('?'));
        }
        httplib::Response res;
        res.status = status;
        routes.Answer(req, res);
        beast::get_lowest_layer(stream).expires_after(limits.writeDeadline);
        if (co_await Write(stream, req, res, 0)) co_await Linger(stream);
    }

    // A client may still be sending the refused body; closing on unread bytes would reset the
    // connection and could cost it the reply, so the rest is read and dropped for a moment.
    asio::awaitable<void> Linger(beast::tcp_stream& stream) {
        boost::system::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream.expires_after(std::chrono::seconds(1));
        std::array<char, 16 * 1024> sink;
        for (;;) {
            auto [ec, n] = co_await stream.async_read_some(asio::buffer(sink), kNoThrow);
            if (ec) co_return;
        }
    }

    asio::awaitable<void> Linger(beast::ssl_stream<beast::tcp_stream>& stream) {
        co_await Close(stream);
    }

    template <class Stream>
    asio::awaitable<bool> Write(Stream& stream, const httplib::Request& req, httplib::Response& res,
                                int keepAliveLeft) {
        http::response<http::string_body> out;
        const bool head = req.method == "HEAD";
        out.version(req.version == "HTTP/1.0" ? 10 : 11);
        out.result(static_cast<unsigned>(res.status));
        for (const auto& [name, value] : res.headers)
            out.insert(name, value);
        // A reply is made whole for each request; byte ranges of it would let a small request
        // ask for a large answer.
        out.set(http::field::accept_ranges, "none");
        if (tls) out.set(http::field::strict_transport_security, "max-age=31536000");
        if (keepAliveLeft > 0) {
            const auto seconds =
                std::chrono::duration_cast<std::chrono::seconds>(limits.keepAlive).count();
            out.set(http::field::keep_alive, "timeout=" + std::to_string(seconds) +
                                                 ", max=" + std::to_string(keepAliveLeft));
        }
        out.keep_alive(keepAliveLeft > 0);
        out.body() = std::move(res.body);
        out.prepare_payload();
        if (head) {
            // The same headers as GET, Content-Length included, without the body.
            http::response<http::empty_body> bare{std::move(out.base())};
            auto [ec, n] = co_await http::async_write(stream, bare, kNoThrow);
            co_return !ec;
        }
        auto [ec, n] = co_await http::async_write(stream, out, kNoThrow);
        co_return !ec;
    }

    asio::awaitable<void> Close(beast::tcp_stream& stream) {
        boost::system::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        co_return;
    }

    asio::awaitable<void> Close(beast::ssl_stream<beast::tcp_stream>& stream) {
        beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(1));
        auto [ec] = co_await stream.async_shutdown(kNoThrow);
        (void)ec;
    }
};

HttpServer::HttpServer(const HttpRoutes& routes, HttpLimits limits, const HttpTls& tls)
    : impl_(std::make_unique<Impl>(routes, limits, tls)) {}

HttpServer::~HttpServer() {
    Stop();
}

int HttpServer::Bind(const std::string& host, int port, bool& loopback) {
    boost::system::error_code ec;
    tcp::resolver resolver(impl_->ioc);
    std::string name = host;
    if (name.size() > 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    auto found = resolver.resolve(name, std::to_string(port),
                                  tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (ec || found.empty()) throw HttpSetupError("the address is not one of this machine's", 0);
    int lastError = 0;
    for (const auto& result : found) {
        tcp::acceptor& acceptor = impl_->acceptor;
        const tcp::endpoint endpoint = result.endpoint();
        acceptor.open(endpoint.protocol(), ec);
        if (ec) {
            lastError = ec.value();
            continue;
        }
        // Address reuse lets a restart bind at once; port sharing is left off, so a second
        // service on a port in use fails instead of splitting the requests with the first.
        acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
        acceptor.bind(endpoint, ec);
        if (!ec) acceptor.listen(impl_->limits.backlog, ec);
        if (ec) {
            lastError = ec.value();
            acceptor.close();
            continue;
        }
        const tcp::endpoint bound = acceptor.local_endpoint(ec);
        loopback = bound.address().is_loopback();
        return bound.port();
    }
    throw HttpSetupError("cannot bind", lastError);
}

void HttpServer::Run() {
    Impl& impl = *impl_;
    {
        std::lock_guard lock(impl.mutex);
        if (impl.stopping) return;
        asio::co_spawn(impl.ioc, impl.Accept(), asio::detached);
        impl.running = true;
        impl.changed.notify_all();
    }
    std::vector<std::thread> more;
    for (int i = 1; i < impl.limits.ioThreads; ++i)
        more.emplace_back([&impl] { impl.ioc.run(); });
    impl.ioc.run();
    for (std::thread& t : more)
        t.join();
}

void HttpServer::WaitRunning() {
    std::unique_lock lock(impl_->mutex);
    impl_->changed.wait(lock, [this] { return impl_->running || impl_->stopping; });
}

void HttpServer::Stop() {
    Impl& impl = *impl_;
    std::call_once(impl.stopOnce, [&impl] {
        bool running = false;
        {
            std::lock_guard lock(impl.mutex);
            impl.stopping = true;
            running = impl.running;
            impl.changed.notify_all();
        }
        asio::post(impl.ioc, [&impl] {
            boost::system::error_code ignored;
            impl.acceptor.close(ignored);
            std::lock_guard lock(impl.mutex);
            for (auto& [id, entry] : impl.connections)
                if (entry.waiting && entry.close) entry.close();
        });
        if (running) {
            // Requests in progress get a few seconds to answer.
            std::unique_lock lock(impl.mutex);
            impl.changed.wait_for(lock, std::chrono::seconds(5),
                                  [&impl] { return impl.connections.empty(); });
        }
        impl.ioc.stop();
        impl.workers.join();
    });
}

HttpCounters HttpServer::Counters() const {
    std::lock_guard lock(impl_->mutex);
    return {impl_->connections.size(), impl_->evicted, impl_->timedOut};
}

}  // namespace velto::server

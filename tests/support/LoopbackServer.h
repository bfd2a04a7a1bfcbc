#pragma once
// A real HTTP server on 127.0.0.1 for the tests of anything that talks HTTP, running on its own
// thread. Handlers may hold a reply back until the test releases it (Gate), so tests see each stage
// of a transfer without sleeping.

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace velto::test {

// Counts releases; handlers wait until enough have been given. Closing releases every waiter.
class Gate {
  public:
    void Release() {
        std::lock_guard lock(mutex_);
        ++released_;
        changed_.notify_all();
    }
    void Close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }
    // True when at least count releases were given, false when the gate was closed first.
    bool WaitFor(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return released_ >= count || closed_; });
        return released_ >= count;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int released_ = 0;
    bool closed_ = false;
};

class LoopbackServer {
  public:
    LoopbackServer() {
        // One request per connection: an idle kept-alive connection would hold stop() until the
        // server's read time-out.
        server.set_keep_alive_max_count(1);
        port_ = server.bind_to_any_port("127.0.0.1");
    }
    // Starts serving; call after the handlers are set. Returns once the accept loop runs, because
    // a stop() that comes earlier would be missed and leave the thread serving forever.
    void Start() {
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::yield();
    }
    ~LoopbackServer() {
        gate.Close();
        server.stop();
        if (thread_.joinable()) thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    httplib::Server server;
    Gate gate;

  private:
    int port_ = 0;
    std::thread thread_;
};

}  // namespace velto::test

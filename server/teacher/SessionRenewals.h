#pragma once
// Keeps the web sessions of page views alive without making the page wait for a write: a view
// whose session is due a renewal hands its token here, and one thread writes the renewals in the
// database's write queue while the page is already on its way.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "server/storage/Database.h"

namespace velto::server::teacher {

class SessionRenewals {
  public:
    explicit SessionRenewals(Database& db);
    // Writes what is still waiting, then stops.
    ~SessionRenewals();
    SessionRenewals(const SessionRenewals&) = delete;
    SessionRenewals& operator=(const SessionRenewals&) = delete;

    // Renews the session of token as of now, soon. A token asked for again before it is written
    // is written once, with the latest time.
    void Renew(const std::string& token, std::int64_t now);

  private:
    void Run();

    Database& db_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::string, std::int64_t> waiting_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace velto::server::teacher

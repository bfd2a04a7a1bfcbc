#include "server/teacher/SessionRenewals.h"

#include <exception>

#include "server/Log.h"
#include "server/teacher/WebSessions.h"

namespace velto::server::teacher {

SessionRenewals::SessionRenewals(Database& db) : db_(db), thread_([this] { Run(); }) {}

SessionRenewals::~SessionRenewals() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SessionRenewals::Renew(const std::string& token, std::int64_t now) {
    {
        std::lock_guard lock(mutex_);
        auto [it, added] = waiting_.emplace(token, now);
        if (!added && it->second < now) it->second = now;
    }
    wake_.notify_one();
}

void SessionRenewals::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        std::map<std::string, std::int64_t> batch;
        batch.swap(waiting_);
        lock.unlock();
        try {
            db_.Transact([&](Sql& sql) {
                for (const auto& [token, now] : batch)
                    WebSessions::Renew(sql, token, now);
            });
        } catch (const std::exception& e) {
            // The sessions stay valid until their old end; the next view asks again.
            LogLine("renewing " + std::to_string(batch.size()) +
                    " web sessions failed: " + e.what());
        }
        lock.lock();
    }
}

}  // namespace velto::server::teacher

#pragma once
// What the tests that kill a service under load share: the save their clients send, the threads
// joined on every way out, and the count of what was answered "ok" against what was stored.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/storage/Database.h"

namespace velto::test {

// A short save for one pupil; each client sends it under idempotency keys of its own.
inline std::string KillTestSave(std::int64_t pupil) {
    return nlohmann::json{{"xp", 9},
                          {"percentComplete", 0.6},
                          {"phase", 2},
                          {"sound", "s"},
                          {"playerId", std::to_string(pupil)},
                          {"games", nlohmann::json::array()}}
        .dump();
}

// On every way out, a failed wait included: threads still running when the vector goes would end
// the whole test binary in std::terminate, with the failure's cause and every later test's result
// lost.
struct StopAndJoin {
    std::atomic<bool>& stop;
    std::vector<std::thread>& threads;
    ~StopAndJoin() {
        stop = true;
        for (std::thread& t : threads)
            if (t.joinable()) t.join();
    }
};

// Sends one save under its idempotency key until the service answers "ok" (true) or the test stops
// or the tries run out (false); after any other outcome `reconnect` makes the client again, by the
// test's own rule for a service that is down or has moved.
template <class Http, class Device, class Reconnect>
bool SaveUntilAcknowledged(Http& http, Device& device, const std::string& body,
                           const std::string& key, int tries, const std::atomic<bool>& stop,
                           Reconnect reconnect) {
    for (int t = 0; t < tries && !stop; ++t) {
        auto headers = device.Sign(body);
        headers.emplace("Idempotency-Key", key);
        auto reply = http->Post("/save-session", headers, body, "application/json");
        if (reply && reply->body == R"({"status":"ok"})") return true;
        http = reconnect();
    }
    return false;
}

struct StoredSaves {
    std::size_t lost = 0;
    std::int64_t rows = 0;
};

// Every acknowledged key must be stored, and no key twice.
inline StoredSaves ExpectAcknowledgedStoredOnce(server::Sql& sql,
                                                const std::set<std::string>& acknowledged) {
    std::set<std::string> stored;
    for (const server::SqlRow& row :
         sql.Query("SELECT idempotency_key FROM sessions WHERE idempotency_key IS NOT NULL"))
        stored.insert(row.Text(0));
    StoredSaves result;
    result.rows = sql.Query("SELECT COUNT(*) FROM sessions").at(0).Int(0);
    for (const std::string& key : acknowledged)
        result.lost += stored.count(key) ? 0 : 1;
    EXPECT_EQ(result.lost, 0u) << "of " << acknowledged.size() << " acknowledged";
    EXPECT_EQ(result.rows, static_cast<std::int64_t>(stored.size())) << "a save was stored twice";
    return result;
}

}  // namespace velto::test

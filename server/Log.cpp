/*
 * Writes time-stamped lines to standard error; LogEvent obeys the quiet flag, while LogLine
 * ignores it.
 */
#include "server/Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace velto::server {
namespace {
std::mutex logMutex;
// Atomic because it is read without taking logMutex.
std::atomic<bool> quietLog{false};
}  // namespace

void LogLine(const std::string& line) {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // The _r form fills a local struct, so threads share no static buffer.
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    // Keeps each line and its flush together when several threads log.
    std::lock_guard lock(logMutex);
    std::fprintf(stderr, "%s %s\n", stamp, line.c_str());
    std::fflush(stderr);
}

void SetQuiet(bool quiet) {
    quietLog = quiet;
}

void LogEvent(const std::string& line) {
    if (!quietLog) LogLine(line);
}

}  // namespace velto::server

#include "server/storage/SqliteLogSyncer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "server/Log.h"
#include "server/storage/Database.h"

namespace velto::server {
namespace {

int DataSync(int logFile) {
    for (;;) {
        if (::fdatasync(logFile) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

}  // namespace

SqliteLogSyncer::SqliteLogSyncer(std::string logPath, SqliteLogSync sync)
    : logPath_(std::move(logPath)), sync_(sync ? std::move(sync) : SqliteLogSync(&DataSync)) {
    thread_ = std::thread([this] { Loop(); });
}

SqliteLogSyncer::~SqliteLogSyncer() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    due_.notify_one();
    thread_.join();
    if (logFile_ >= 0) ::close(logFile_);
}

std::uint64_t SqliteLogSyncer::Begin() {
    std::lock_guard lock(mutex_);
    return ++begun_;
}

void SqliteLogSyncer::Committed(std::uint64_t commit, Answer answer) {
    std::exception_ptr failed;
    {
        std::lock_guard lock(mutex_);
        written_ = commit;
        failed = failure_;
        if (answer && !failed) waiting_.emplace_back(commit, std::move(answer));
    }
    // Written after a failed sync: it may never reach the disk, so it is not answered "done".
    if (answer && failed) answer(failed);
    due_.notify_one();
}

void SqliteLogSyncer::WaitForWhatWasSeen() {
    std::unique_lock lock(mutex_);
    // Any commit the reader saw had begun before it looked, so this covers them all.
    const std::uint64_t seen = begun_;
    synced_.wait(lock, [&] { return onDisk_ >= seen || failure_; });
    if (onDisk_ < seen)
        throw DatabaseError(
            "SQLite: what was read may not be on the disk: the log could not be synced");
}

std::exception_ptr SqliteLogSyncer::Failure() {
    std::lock_guard lock(mutex_);
    return failure_;
}

std::uint64_t SqliteLogSyncer::Syncs() {
    std::lock_guard lock(mutex_);
    return syncs_;
}

void SqliteLogSyncer::Loop() {
    std::unique_lock lock(mutex_);
    std::vector<Answer> answers;
    for (;;) {
        due_.wait(lock, [this] { return closing_ || (written_ > onDisk_ && !failure_); });
        if (failure_ || written_ == onDisk_) {
            if (closing_) return;
            continue;
        }
        // Everything written so far goes to the disk in this one sync.
        const std::uint64_t target = written_;
        while (!waiting_.empty() && waiting_.front().first <= target) {
            answers.push_back(std::move(waiting_.front().second));
            waiting_.pop_front();
        }
        lock.unlock();
        // Read-only is enough: a sync covers the file's data whoever wrote it.
        if (logFile_ < 0) logFile_ = ::open(logPath_.c_str(), O_RDONLY | O_CLOEXEC);
        const int error = logFile_ < 0 ? errno : sync_(logFile_);
        lock.lock();
        ++syncs_;
        if (error == 0) {
            onDisk_ = target;
        } else {
            failure_ = std::make_exception_ptr(DatabaseError(
                std::string("SQLite: the log could not be synced to the disk: ") +
                std::strerror(error) + "; writing has stopped until the service is restarted"));
            LogLine(std::string("SQLite: the log could not be synced to the disk (") +
                    std::strerror(error) +
                    "); no save is answered or written until the service is restarted");
            for (auto& [commit, answer] : waiting_)
                answers.push_back(std::move(answer));
            waiting_.clear();
        }
        const std::exception_ptr failure = failure_;
        synced_.notify_all();
        lock.unlock();
        for (Answer& answer : answers)
            answer(failure);
        answers.clear();
        lock.lock();
    }
}

}  // namespace velto::server

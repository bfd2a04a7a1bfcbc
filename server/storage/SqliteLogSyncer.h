#pragma once
// The SQLite writer's sync to the disk, on a thread of its own. With the sync inside COMMIT the
// writer stood idle for one to three milliseconds a batch; here it commits a batch and goes on to
// the next at once, while this thread syncs the log and only then answers the batch's requests.
// Nothing is answered before a sync that began after its commit had been written has finished,
// and no read returns what it saw of a commit before then either, so what a request is told is on
// the disk exactly as when every commit synced itself.
//
// The log keeps its file for as long as the writing connection is open: SQLite deletes it only on
// the last connection's close, and our connection holds its lock on the database file until then.
// A log started over after a checkpoint is the same file, written again from its start, and SQLite
// syncs the new log's header itself before its first commit.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace velto::server {

// Brings the log file's data to the disk: 0 when it is there, or an errno. fdatasync unless a test
// puts a gate or a fault in its place.
using SqliteLogSync = std::function<int(int logFile)>;

class SqliteLogSyncer {
  public:
    // Answers a committed batch once it is on the disk, or with the failure when it cannot be.
    using Answer = std::function<void(std::exception_ptr failure)>;

    // logPath is the "-wal" file, opened at the first sync: SQLite makes it at the first commit.
    SqliteLogSyncer(std::string logPath, SqliteLogSync sync);
    // Syncs and answers everything committed, then stops.
    ~SqliteLogSyncer();
    SqliteLogSyncer(const SqliteLogSyncer&) = delete;
    SqliteLogSyncer& operator=(const SqliteLogSyncer&) = delete;

    // The writer, just before its COMMIT; the number to give Committed once it returns.
    std::uint64_t Begin();
    // The writer, once that COMMIT returned: answer is run after the sync covering it, or is empty
    // when the commit failed and its requests were told so already.
    void Committed(std::uint64_t commit, Answer answer);
    // A reader, after its transaction: waits until every commit it may have seen is on the disk.
    // Throws DatabaseError when one of them could not be synced.
    void WaitForWhatWasSeen();
    // Set once a sync has failed. What was written after it cannot be trusted to reach the disk
    // (the failed pages are dropped, and the log's checksums run on from them), so writing stops.
    std::exception_ptr Failure();
    // Syncs finished so far.
    std::uint64_t Syncs();

  private:
    void Loop();

    std::string logPath_;
    int logFile_ = -1;
    SqliteLogSync sync_;
    std::mutex mutex_;
    std::condition_variable due_;
    std::condition_variable synced_;
    // Commits begun, commits whose COMMIT has returned, and commits on the disk, counted alike.
    std::uint64_t begun_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t onDisk_ = 0;
    std::uint64_t syncs_ = 0;
    std::deque<std::pair<std::uint64_t, Answer>> waiting_;
    std::exception_ptr failure_;
    bool closing_ = false;
    // Last: started once everything it uses is in place.
    std::thread thread_;
};

}  // namespace velto::server

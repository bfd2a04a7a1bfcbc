#pragma once
// The default backend: one SQLite file in write-ahead-log mode, synced to the disk at every commit
// (a save answered "ok" survives a power cut). Writing transactions run one at a time on one
// connection, owned by a writer thread of its own, and those that wait while one commits are
// committed together next, each inside a savepoint of its own: one sync for many requests, and a
// request that fails undoes only its own work. The writer goes from one batch straight to the
// next; the sync of each commit is done by a thread of its own beside it, which then wakes the
// requests whose work it has just put on the disk. The log is copied back into the file by
// another thread, off the writer's way too. A second process on the same
// file waits for the lock instead of failing. Reads run on connections of their own, which the log
// lets go on beside the writer.

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/storage/Database.h"
#include "server/storage/SqliteLogSyncer.h"

struct sqlite3;

namespace velto::server {

// How a commit reaches the disk. Full syncs the log at every commit, so an answered save survives
// a power cut; Normal leaves the last commits to the next checkpoint's sync (a power cut may lose
// them, the file stays whole), and is there only to measure what Full costs.
enum class SqliteSync { Full, Normal };

class SqliteDatabase : public Database {
  public:
    // Opens or creates the file. Throws DatabaseError.
    // With Full, syncLog brings the log to the disk after a commit (fdatasync when empty).
    explicit SqliteDatabase(const std::string& path, SqliteSync sync = SqliteSync::Full,
                            SqliteLogSync syncLog = {});
    ~SqliteDatabase() override;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    void Transact(const std::function<void(Sql&)>& work) override;
    void Read(const std::function<void(Sql&)>& work) override;
    void ReadBeforeWrite(const std::function<void(Sql&)>& work) override;
    DatabaseKind Kind() const override { return DatabaseKind::Sqlite; }

    // Reading connections open at most; a read finding them all busy waits for one.
    static constexpr std::size_t kMostReaders = 16;
    // Writing transactions committed together at most.
    static constexpr std::size_t kMostPerCommit = 64;
    // Syncs of the log done beside the writer so far; 0 when SQLite syncs each commit itself.
    std::uint64_t LogSyncs();

    // A checkpoint the log's own thread ran: passive, or a RESTART once the log had grown long;
    // heldOff when readers or the writer kept it from finishing (a later commit asks again).
    struct Checkpoint {
        bool restart = false;
        bool heldOff = false;
        int logPages = 0;
        int copiedPages = 0;
    };
    // Told of each checkpoint on that thread, so a test can wait for one instead of for time;
    // it must be quick, as the writer waits for it to ask the next. Replaces an earlier watcher.
    void WatchCheckpoints(std::function<void(const Checkpoint&)> watcher);
    // The log's lengths that start a checkpoint, and that make it a RESTART.
    static constexpr int CheckpointPages() { return kCheckpointPages; }
    static constexpr int RestartPages() { return kRestartPages; }

  private:
    struct Job {
        const std::function<void(Sql&)>* work;
        std::exception_ptr error;
        bool done = false;
        // Its own, so that a commit wakes the requests it answers and no others.
        std::condition_variable finished;
    };
    void WriteLoop();
    // True when the batch's requests are answered by the syncer once its commit is on the disk.
    bool WriteBatch(const std::vector<Job*>& batch);
    void Answer(const std::vector<Job*>& batch, std::exception_ptr failure);

    std::mutex queueMutex_;
    std::condition_variable queued_;
    std::deque<Job*> queue_;
    bool closing_ = false;

    struct Reader;
    std::unique_ptr<Reader> TakeReader();
    void GiveBack(std::unique_ptr<Reader> reader);
    // A read whose answer waits until everything it saw is on the disk, or only when it throws.
    void ReadSynced(const std::function<void(Sql&)>& work, bool waitWhenDone);

    std::string path_;
    sqlite3* db_ = nullptr;
    // Prepared statements of the writing connection; only the writer thread uses them.
    std::unique_ptr<Sql> statements_;

    std::mutex readersMutex_;
    std::condition_variable readerFree_;
    std::vector<std::unique_ptr<Reader>> idleReaders_;
    std::size_t openReaders_ = 0;

    // Checkpoints: once a commit leaves the log this many pages long, the log's pages are copied
    // into the file on a connection of their own, beside the writer (SQLite's default length).
    static constexpr int kCheckpointPages = 1000;
    // Readers come and go all the time under load, so passive checkpoints may never find a moment
    // when the log can start over, and it would keep growing. Past this length, a checkpoint waits
    // for the writer and the readers to move on (a moment: they are short) so that it can.
    static constexpr int kRestartPages = 4 * kCheckpointPages;
    static int AfterCommit(void* self, sqlite3* db, const char* name, int pages);
    void CheckpointLoop();
    sqlite3* checkpointDb_ = nullptr;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointDue_;
    int checkpointPages_ = 0;
    bool checkpointClosing_ = false;
    std::function<void(const Checkpoint&)> checkpointWatcher_;
    std::thread checkpointer_;

    // Syncs the writer's commits; null when SQLite syncs each one inside COMMIT instead (Normal, or
    // the log file could not be opened).
    std::unique_ptr<SqliteLogSyncer> syncer_;

    // Last: started once everything it uses is in place.
    std::thread writer_;
};

}  // namespace velto::server

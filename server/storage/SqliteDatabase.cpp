#include "server/storage/SqliteDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <unordered_map>

#include "server/Log.h"

namespace velto::server {
namespace {

std::string Reason(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// SQLite's own busy timeout sleeps 1, 2, 5, 10 ms and longer between tries, so a writer that
// meets a checkpoint holding the lock for a tenth of a millisecond would sleep ten times that.
// These try again every 0.1 ms: for 10 s at least on the writer, as its timeout did...
int WaitBriefly(void*, int tries) {
    if (tries >= 100000) return 0;
    ::usleep(100);
    return 1;
}

// ...and for about 2 ms on the checkpoint that starts the log over, which holds up the writer
// while it waits for readers: a long read (a class's page) makes it give up and try later.
int WaitForReaders(void*, int tries) {
    if (tries >= 20) return 0;
    ::usleep(100);
    return 1;
}

class SqliteStatements : public Sql {
  public:
    explicit SqliteStatements(sqlite3* db) : db_(db) {}
    ~SqliteStatements() override {
        for (auto& [text, statement] : cache_)
            sqlite3_finalize(statement);
    }
    SqliteStatements(const SqliteStatements&) = delete;
    SqliteStatements& operator=(const SqliteStatements&) = delete;

    SqlRows Query(std::string_view sql, const SqlParams& params) override {
        sqlite3_stmt* statement = Prepare(sql);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (static_cast<std::size_t>(sqlite3_bind_parameter_count(statement)) != params.size())
            throw DatabaseError("a statement got the wrong number of parameters");
        for (std::size_t i = 0; i < params.size(); ++i)
            Bind(statement, static_cast<int>(i + 1), params[i]);
        SqlRows rows;
        for (;;) {
            int step = sqlite3_step(statement);
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) {
                std::string why = Reason(db_);
                sqlite3_reset(statement);
                sqlite3_clear_bindings(statement);
                throw DatabaseError("SQLite: " + why);
            }
            SqlRow row;
            int columns = sqlite3_column_count(statement);
            row.cells.reserve(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                    row.cells.emplace_back();
                    continue;
                }
                const auto* text = sqlite3_column_text(statement, c);
                int bytes = sqlite3_column_bytes(statement, c);
                row.cells.emplace_back(
                    std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes)));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(statement);
        // The texts were bound without a copy of their own, and go with params.
        sqlite3_clear_bindings(statement);
        return rows;
    }

    void Script(std::string_view sql) override {
        char* error = nullptr;
        if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string why = error ? error : Reason(db_);
            sqlite3_free(error);
            throw DatabaseError("SQLite: " + why);
        }
    }
    DatabaseKind Kind() const override { return DatabaseKind::Sqlite; }

  private:
    sqlite3_stmt* Prepare(std::string_view sql) {
        // Looked up by the text as given: a copy of it only to look it up was an allocation for
        // every statement run.
        auto found = cache_.find(sql);
        if (found != cache_.end()) return found->second;
        std::string key(sql);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, key.c_str(), static_cast<int>(key.size()), &statement,
                               nullptr) != SQLITE_OK)
            throw DatabaseError("SQLite: " + Reason(db_));
        cache_.emplace(std::move(key), statement);
        return statement;
    }

    static void Bind(sqlite3_stmt* statement, int index, const SqlParam& param) {
        if (std::holds_alternative<std::nullptr_t>(param))
            sqlite3_bind_null(statement, index);
        else if (auto* i = std::get_if<std::int64_t>(&param))
            sqlite3_bind_int64(statement, index, *i);
        else if (auto* d = std::get_if<double>(&param))
            sqlite3_bind_double(statement, index, *d);
        else {
            // Not copied: params outlive the statement's steps, and a record's text is kilobytes.
            const std::string& s = std::get<std::string>(param);
            sqlite3_bind_text(statement, index, s.data(), static_cast<int>(s.size()),
                              SQLITE_STATIC);
        }
    }

    sqlite3* db_;
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> cache_;
};

}  // namespace

struct SqliteDatabase::Reader {
    sqlite3* db = nullptr;
    std::unique_ptr<SqliteStatements> statements;
    ~Reader() {
        statements.reset();
        if (db) sqlite3_close(db);
    }
};

SqliteDatabase::SqliteDatabase(const std::string& path, SqliteSync sync, SqliteLogSync syncLog)
    : path_(path) {
    // SQLite's memory statistics take one lock for the whole process at every allocation, which
    // the writer and every reader then queue on. Nothing here reads them. This only takes effect
    // before SQLite's first use in the process; later it is refused, and changes nothing.
    static std::once_flag noMemoryStatistics;
    std::call_once(noMemoryStatistics, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::string why = Reason(db_);
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("cannot open the SQLite database " + path + ": " + why);
    }
    sqlite3_busy_handler(db_, &WaitBriefly, nullptr);
    sqlite3_extended_result_codes(db_, 1);
    try {
        SqliteStatements setup(db_);
        setup.Script(
            sync == SqliteSync::Full
                ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;"
                : "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA "
                  "foreign_keys=ON;");
        auto mode = setup.Query("PRAGMA journal_mode", {});
        if (mode.empty() || mode[0].Text(0) != "wal")
            throw DatabaseError("SQLite: the file cannot be put in write-ahead-log mode");
    } catch (const DatabaseError& e) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("cannot open the SQLite database " + path + ": " + e.what());
    }
    statements_ = std::make_unique<SqliteStatements>(db_);
    // Each request's savepoint keeps the pages it changes as they were before it, so that it alone
    // can be undone; past 64 KiB SQLite writes those copies to a temporary file, and writing them
    // there took a fifth of the writer's time. In memory, a batch of saves holds a few megabytes
    // of them until its commit; a large deletion, as many as the pages it changes.
    if (sqlite3_exec(db_, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr) != SQLITE_OK)
        LogLine("SQLite: a request's undo copies stay in a temporary file: " + Reason(db_));
    if (sync == SqliteSync::Full) {
        // NORMAL leaves out only the sync inside COMMIT (a new log's header and every checkpoint
        // are still synced by SQLite), and the syncer does that one beside the writer instead.
        if (sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK)
            syncer_ = std::make_unique<SqliteLogSyncer>(path + "-wal", std::move(syncLog));
        else
            LogLine("SQLite: every commit waits for its own sync: " + Reason(db_));
    }
    // Copying the log into the file syncs the file: on the writer's connection, each checkpoint
    // held up every save behind it. Without a connection of its own, the writer keeps doing it.
    if (sqlite3_open_v2(path.c_str(), &checkpointDb_, flags, nullptr) == SQLITE_OK &&
        sqlite3_exec(
            checkpointDb_,
            sync == SqliteSync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
            nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_busy_handler(checkpointDb_, &WaitForReaders, nullptr);
        // Replaces the writer's own checkpoints after a commit.
        sqlite3_wal_hook(db_, &SqliteDatabase::AfterCommit, this);
        checkpointer_ = std::thread([this] { CheckpointLoop(); });
    } else {
        LogLine("SQLite: checkpoints stay on the writer: " + Reason(checkpointDb_));
        sqlite3_close(checkpointDb_);
        checkpointDb_ = nullptr;
    }
    writer_ = std::thread([this] { WriteLoop(); });
}

int SqliteDatabase::AfterCommit(void* self, sqlite3*, const char*, int pages) {
    if (pages < kCheckpointPages) return SQLITE_OK;
    auto* database = static_cast<SqliteDatabase*>(self);
    {
        std::lock_guard lock(database->checkpointMutex_);
        database->checkpointPages_ = pages;
    }
    database->checkpointDue_.notify_one();
    return SQLITE_OK;
}

void SqliteDatabase::CheckpointLoop() {
    std::unique_lock lock(checkpointMutex_);
    for (;;) {
        checkpointDue_.wait(lock, [this] { return checkpointClosing_ || checkpointPages_ > 0; });
        if (checkpointClosing_) return;
        // A passive one copies what no reader still needs and never makes the writer wait; what
        // it leaves is copied by the next one.
        const int mode = checkpointPages_ >= kRestartPages ? SQLITE_CHECKPOINT_RESTART
                                                           : SQLITE_CHECKPOINT_PASSIVE;
        checkpointPages_ = 0;
        lock.unlock();
        int logPages = 0, copiedPages = 0;
        const int result =
            sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, mode, &logPages, &copiedPages);
        if (result != SQLITE_OK && result != SQLITE_BUSY)
            LogLine("SQLite: a checkpoint failed: " + Reason(checkpointDb_));
        lock.lock();
        if (checkpointWatcher_)
            checkpointWatcher_(
                {mode == SQLITE_CHECKPOINT_RESTART, result == SQLITE_BUSY, logPages, copiedPages});
    }
}

void SqliteDatabase::WatchCheckpoints(std::function<void(const Checkpoint&)> watcher) {
    std::lock_guard lock(checkpointMutex_);
    checkpointWatcher_ = std::move(watcher);
}

SqliteDatabase::~SqliteDatabase() {
    {
        std::lock_guard lock(queueMutex_);
        closing_ = true;
    }
    queued_.notify_one();
    writer_.join();
    // Syncs and answers the last commits before their connection closes.
    syncer_.reset();
    if (checkpointer_.joinable()) {
        {
            std::lock_guard lock(checkpointMutex_);
            checkpointClosing_ = true;
        }
        checkpointDue_.notify_one();
        checkpointer_.join();
    }
    sqlite3_close(checkpointDb_);
    idleReaders_.clear();
    statements_.reset();
    sqlite3_close(db_);
}

std::unique_ptr<SqliteDatabase::Reader> SqliteDatabase::TakeReader() {
    {
        std::unique_lock lock(readersMutex_);
        readerFree_.wait(lock,
                         [this] { return !idleReaders_.empty() || openReaders_ < kMostReaders; });
        if (!idleReaders_.empty()) {
            auto reader = std::move(idleReaders_.back());
            idleReaders_.pop_back();
            return reader;
        }
        ++openReaders_;
    }
    auto reader = std::make_unique<Reader>();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    try {
        if (sqlite3_open_v2(path_.c_str(), &reader->db, flags, nullptr) != SQLITE_OK)
            throw DatabaseError("cannot open the SQLite database " + path_ +
                                " for reading: " + Reason(reader->db));
        sqlite3_busy_timeout(reader->db, 10000);
        sqlite3_extended_result_codes(reader->db, 1);
        reader->statements = std::make_unique<SqliteStatements>(reader->db);
        // A reader that wrote by mistake would write outside the one writer's lock.
        reader->statements->Script("PRAGMA query_only=ON; PRAGMA foreign_keys=ON;");
    } catch (...) {
        reader.reset();
        std::lock_guard lock(readersMutex_);
        --openReaders_;
        readerFree_.notify_one();
        throw;
    }
    return reader;
}

void SqliteDatabase::GiveBack(std::unique_ptr<Reader> reader) {
    std::lock_guard lock(readersMutex_);
    if (reader)
        idleReaders_.push_back(std::move(reader));
    else
        --openReaders_;
    readerFree_.notify_one();
}

void SqliteDatabase::Read(const std::function<void(Sql&)>& work) {
    ReadSynced(work, true);
}

void SqliteDatabase::ReadBeforeWrite(const std::function<void(Sql&)>& work) {
    // The write after it commits later than anything this saw, and is answered only once that
    // commit is on the disk: waiting here as well would only add a sync to every signed call.
    ReadSynced(work, false);
}

void SqliteDatabase::ReadSynced(const std::function<void(Sql&)>& work, bool waitWhenDone) {
    std::unique_ptr<Reader> reader = TakeReader();
    try {
        reader->statements->Query("BEGIN", {});
        work(*reader->statements);
        reader->statements->Query("COMMIT", {});
    } catch (...) {
        sqlite3_exec(reader->db, "ROLLBACK", nullptr, nullptr, nullptr);
        GiveBack(std::move(reader));
        // A refusal is an answer too ("received before"), and may rest on what it saw.
        if (syncer_) syncer_->WaitForWhatWasSeen();
        throw;
    }
    GiveBack(std::move(reader));
    // Commits become visible before their sync is done: what was read waits for it, so nothing is
    // told of a save that a power cut could still take back.
    if (syncer_ && waitWhenDone) syncer_->WaitForWhatWasSeen();
}

std::uint64_t SqliteDatabase::LogSyncs() {
    return syncer_ ? syncer_->Syncs() : 0;
}

void SqliteDatabase::Transact(const std::function<void(Sql&)>& work) {
    if (syncer_)
        if (std::exception_ptr failure = syncer_->Failure()) std::rethrow_exception(failure);
    Job job{&work};
    {
        std::unique_lock lock(queueMutex_);
        if (closing_) throw DatabaseError("SQLite: the database is being closed");
        queue_.push_back(&job);
        queued_.notify_one();
        job.finished.wait(lock, [&job] { return job.done; });
    }
    if (job.error) std::rethrow_exception(job.error);
}

void SqliteDatabase::WriteLoop() {
    std::unique_lock lock(queueMutex_);
    for (;;) {
        queued_.wait(lock, [this] { return closing_ || !queue_.empty(); });
        // Work queued before closing is still written and answered.
        if (queue_.empty()) return;
        const auto take = static_cast<std::ptrdiff_t>(std::min(queue_.size(), kMostPerCommit));
        std::vector<Job*> batch(queue_.begin(), queue_.begin() + take);
        queue_.erase(queue_.begin(), queue_.begin() + take);
        lock.unlock();
        std::exception_ptr failure = syncer_ ? syncer_->Failure() : nullptr;
        if (failure || !WriteBatch(batch)) {
            Answer(batch, failure);
            lock.lock();
            continue;
        }
        lock.lock();
    }
}

void SqliteDatabase::Answer(const std::vector<Job*>& batch, std::exception_ptr failure) {
    // Under the lock: a job lives on its caller's stack, which may unwind once done is set.
    std::lock_guard lock(queueMutex_);
    for (Job* j : batch) {
        // A refusal in a batch that never reached the disk may rest on what was lost with it.
        if (failure) j->error = failure;
        j->done = true;
        j->finished.notify_one();
    }
}

bool SqliteDatabase::WriteBatch(const std::vector<Job*>& batch) {
    auto failAll = [&](std::exception_ptr error) {
        for (Job* j : batch)
            if (!j->error) j->error = error;
    };
    try {
        // Prepared once, as every statement here: parsing them again for each job and batch cost
        // the writer more than some of the jobs' own statements.
        statements_->Query("BEGIN IMMEDIATE", {});
    } catch (...) {
        failAll(std::current_exception());
        return false;
    }
    for (Job* j : batch) {
        try {
            statements_->Query("SAVEPOINT job", {});
            (*j->work)(*statements_);
            statements_->Query("RELEASE job", {});
        } catch (...) {
            j->error = std::current_exception();
            if (sqlite3_get_autocommit(db_)) {
                // SQLite rolled the whole transaction back (a full disk, an I/O error): the jobs
                // before this one went with it and those after never ran. None is done.
                failAll(std::make_exception_ptr(
                    DatabaseError("SQLite: the transaction was rolled back by an error of "
                                  "another request in it")));
                return false;
            }
            sqlite3_exec(db_, "ROLLBACK TO job; RELEASE job", nullptr, nullptr, nullptr);
        }
    }
    const std::uint64_t commit = syncer_ ? syncer_->Begin() : 0;
    try {
        statements_->Query("COMMIT", {});
    } catch (...) {
        // A failed COMMIT may already have ended the transaction; rolling back again is harmless.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        failAll(std::current_exception());
        if (syncer_) syncer_->Committed(commit, {});
        return false;
    }
    if (!syncer_) return false;
    syncer_->Committed(commit,
                       [this, batch](std::exception_ptr failure) { Answer(batch, failure); });
    return true;
}

}  // namespace velto::server

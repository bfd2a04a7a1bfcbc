#pragma once
// PostgreSQL through libpqxx, for a district that outgrows one machine. Writing transactions are
// queued to a few writer lanes, each with a connection of its own; a lane commits the transactions
// waiting for it together, in one PostgreSQL transaction and so one sync of the log, and when one
// of them fails, it runs the others again each in a transaction of its own, so each keeps its own
// outcome. Reads run on a pool of read-only connections beside the writers, each statement on its
// own (as a transaction in PostgreSQL's default isolation would see them). A connection the server
// dropped is replaced on the next use. Nothing is cached across transactions but prepared
// statements, so any number of service copies may share the database.

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/storage/Database.h"

namespace velto::server {

class PostgresConnection;

class PostgresDatabase : public Database {
  public:
    // poolSize connections in all: half of them (at least one) write, the rest read. A lane runs
    // its batch's statements one after another, so lanes, not PostgreSQL, limited a copy with
    // fewer of them; a save's check is a single statement, so readers need fewer.
    // Connects once at once (so a wrong address fails here). Throws DatabaseError.
    PostgresDatabase(std::string url, std::size_t poolSize = 16);
    ~PostgresDatabase() override;
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    // A transaction may run more than once and must only assign its results: it is run again when
    // it meets a serialization failure, a deadlock or a lost connection (up to three times), and
    // when it was committed together with others, one of which failed.
    void Transact(const std::function<void(Sql&)>& work) override;
    // Statements that only read, on a read-only connection; a write among them is refused.
    void Read(const std::function<void(Sql&)>& work) override;
    DatabaseKind Kind() const override { return DatabaseKind::Postgres; }

    // Writing transactions committed together at most.
    static constexpr std::size_t kMostPerCommit = 64;

  private:
    struct Job {
        const std::function<void(Sql&)>* work;
        std::exception_ptr error;
        bool done = false;
        std::condition_variable finished;
    };
    void WriteLoop();
    void WriteBatch(std::unique_ptr<PostgresConnection>& connection,
                    const std::vector<Job*>& batch);
    bool WriteTogether(std::unique_ptr<PostgresConnection>& connection,
                       const std::vector<Job*>& batch);
    void WriteAlone(std::unique_ptr<PostgresConnection>& connection, Job& job);

    std::unique_ptr<PostgresConnection> Acquire();
    void Release(std::unique_ptr<PostgresConnection> connection);

    std::string url_;
    std::size_t writerCount_;
    std::size_t readerCount_;

    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<std::unique_ptr<PostgresConnection>> idle_;
    std::size_t open_ = 0;

    std::mutex queueMutex_;
    std::condition_variable queued_;
    std::deque<Job*> queue_;
    bool closing_ = false;
    std::vector<std::thread> writers_;
};

// Replaces each "?" outside quoted text with $1, $2, ….
std::string NumberedPlaceholders(std::string_view sql);

}  // namespace velto::server

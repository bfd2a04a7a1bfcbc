#pragma once
// PostgreSQL through libpqxx, for a district that outgrows one machine. A small pool of
// connections serves the request threads; a connection the server dropped is replaced on the next
// transaction. Nothing is cached across transactions but prepared statements, so any number of
// service copies may share the database.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/storage/Database.h"

namespace velto::server {

class PostgresConnection;

class PostgresDatabase : public Database {
  public:
    // Connects once at once (so a wrong address fails here). Throws DatabaseError.
    PostgresDatabase(std::string url, std::size_t poolSize = 16);
    ~PostgresDatabase() override;
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    // A transaction that meets a serialization failure, a deadlock or a lost connection is run
    // again (up to three times), so work may run more than once and must only assign its results.
    void Transact(const std::function<void(Sql&)>& work) override;
    DatabaseKind Kind() const override { return DatabaseKind::Postgres; }

  private:
    std::unique_ptr<PostgresConnection> Acquire();
    void Release(std::unique_ptr<PostgresConnection> connection);

    std::string url_;
    std::size_t poolSize_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<std::unique_ptr<PostgresConnection>> idle_;
    std::size_t open_ = 0;
};

// Replaces each "?" outside quoted text with $1, $2, ….
std::string NumberedPlaceholders(std::string_view sql);

}  // namespace velto::server

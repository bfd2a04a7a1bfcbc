#pragma once
// The default backend: one SQLite file in write-ahead-log mode. Every request of the service
// writes (at least its nonce), so transactions take the file's write lock at once and run one at a
// time on one connection; a second process on the same file waits for the lock instead of failing.

#include <mutex>
#include <string>

#include "server/storage/Database.h"

struct sqlite3;

namespace velto::server {

class SqliteDatabase : public Database {
  public:
    // Opens or creates the file. Throws DatabaseError.
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase() override;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    void Transact(const std::function<void(Sql&)>& work) override;
    DatabaseKind Kind() const override { return DatabaseKind::Sqlite; }

  private:
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    // Prepared statements of the one connection.
    std::unique_ptr<Sql> statements_;
};

}  // namespace velto::server

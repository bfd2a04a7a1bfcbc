#pragma once
// The default backend: one SQLite file in write-ahead-log mode. Writing transactions take the
// file's write lock at once and run one at a time on one connection; a second process on the same
// file waits for the lock instead of failing. Reads run on connections of their own, which the
// log lets go on beside the writer.

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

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
    void Read(const std::function<void(Sql&)>& work) override;
    DatabaseKind Kind() const override { return DatabaseKind::Sqlite; }

    // Reading connections open at most; a read finding them all busy waits for one.
    static constexpr std::size_t kMostReaders = 16;

  private:
    struct Reader;
    std::unique_ptr<Reader> TakeReader();
    void GiveBack(std::unique_ptr<Reader> reader);

    std::string path_;
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    // Prepared statements of the writing connection.
    std::unique_ptr<Sql> statements_;

    std::mutex readersMutex_;
    std::condition_variable readerFree_;
    std::vector<std::unique_ptr<Reader>> idleReaders_;
    std::size_t openReaders_ = 0;
};

}  // namespace velto::server

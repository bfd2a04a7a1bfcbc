// The SQLite file's write-ahead log stays bounded under a stream of saves: its own thread copies
// the log into the file once it is long, so the log can start over, and makes room even while a
// reader holds an old snapshot once that reader is gone. The test waits on the thread's own report
// of each checkpoint, never on time.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "harness/TempFolder.h"
#include "server/storage/SqliteDatabase.h"

namespace velto::test {
namespace {

using server::SqliteDatabase;
using Checkpoint = SqliteDatabase::Checkpoint;

// What the checkpoint thread reported, and a wait for its next report.
class Checkpoints {
  public:
    void Add(const Checkpoint& checkpoint) {
        {
            std::lock_guard lock(mutex_);
            seen_.push_back(checkpoint);
        }
        more_.notify_all();
    }
    std::size_t Count() {
        std::lock_guard lock(mutex_);
        return seen_.size();
    }
    // The first checkpoint after the first `count`; none when the thread ran none for a minute.
    std::optional<Checkpoint> After(std::size_t count) {
        std::unique_lock lock(mutex_);
        if (!more_.wait_for(lock, std::chrono::seconds(60), [&] { return seen_.size() > count; }))
            return std::nullopt;
        return seen_[count];
    }

  private:
    std::mutex mutex_;
    std::condition_variable more_;
    std::vector<Checkpoint> seen_;
};

class SqliteCheckpointTest : public testing::Test {
  protected:
    void SetUp() override {
        db.WatchCheckpoints([this](const Checkpoint& c) { checkpoints.Add(c); });
        db.Transact([](server::Sql& sql) {
            sql.Script("CREATE TABLE records (id INTEGER PRIMARY KEY, body TEXT NOT NULL)");
        });
        db.Read(
            [&](server::Sql& sql) { pageBytes = sql.Query("PRAGMA page_size", {}).at(0).Int(0); });
        // Each commit alone leaves the log past the length that asks for a checkpoint, so every
        // commit asks for exactly one: the test knows when to wait for it. The old record goes,
        // so the file itself stays small.
        body.assign(static_cast<std::size_t>(pageBytes) * (SqliteDatabase::CheckpointPages() + 50),
                    'r');
    }

    // One commit, and the checkpoint it asked for; none when the thread ran none.
    std::optional<Checkpoint> Commit() {
        const std::size_t before = checkpoints.Count();
        db.Transact([&](server::Sql& sql) {
            sql.Query("DELETE FROM records", {});
            sql.Query("INSERT INTO records (body) VALUES (?)", {body});
        });
        return checkpoints.After(before);
    }

    // How many pages the log file has room for: the longest the log has been.
    std::int64_t LogFilePages() const {
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(path + "-wal", ec);
        // A header, then each page with a header of its own.
        return ec || bytes < 32 ? 0 : static_cast<std::int64_t>(bytes - 32) / (pageBytes + 24);
    }

    TempFolder folder;
    const std::string path = folder / "velto.sqlite";
    // Declared before the database, which joins its thread before this goes.
    Checkpoints checkpoints;
    SqliteDatabase db{path};
    std::int64_t pageBytes = 0;
    std::string body;
};

TEST_F(SqliteCheckpointTest, ALongLogIsCopiedIntoTheFileAndStartsOver) {
    // Twelve commits, each past the length: without checkpoints the log would hold them all;
    // with them it starts over after each and never needs room for two.
    const std::int64_t bound = 2 * SqliteDatabase::CheckpointPages();
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const std::optional<Checkpoint> c = Commit();
        ASSERT_TRUE(c) << "no checkpoint with " << LogFilePages() << " pages in the log";
        EXPECT_FALSE(c->restart) << c->logPages << " pages";
        EXPECT_FALSE(c->heldOff);
        EXPECT_GE(c->logPages, SqliteDatabase::CheckpointPages());
        EXPECT_LT(c->logPages, bound);
        EXPECT_EQ(c->copiedPages, c->logPages);
    }
    EXPECT_LT(LogFilePages(), bound);
}

TEST_F(SqliteCheckpointTest, PastFourThousandPagesTheLogStartsOverOnceAReaderLetsGo) {
    ASSERT_TRUE(Commit());
    // A reader that keeps its snapshot, as a long page for a teacher does: nothing it may still
    // read can be copied over, so the log cannot start over and grows with every commit.
    std::promise<void> holding, letGo;
    std::thread reader([&] {
        db.Read([&](server::Sql& sql) {
            sql.Query("SELECT COUNT(*) FROM records", {});
            holding.set_value();
            letGo.get_future().wait();
        });
    });
    holding.get_future().wait();
    std::vector<Checkpoint> whileHeld;
    while (whileHeld.size() < 8 && (whileHeld.empty() || !whileHeld.back().restart)) {
        const std::optional<Checkpoint> c = Commit();
        if (!c) break;
        whileHeld.push_back(*c);
    }
    letGo.set_value();
    reader.join();

    ASSERT_FALSE(whileHeld.empty()) << "no checkpoint with " << LogFilePages() << " pages";
    ASSERT_TRUE(whileHeld.back().restart)
        << "no RESTART with " << whileHeld.back().logPages << " pages in the log";
    for (const Checkpoint& c : whileHeld) {
        SCOPED_TRACE(c.logPages);
        // Passive below the length, RESTART past it; the RESTART gave up on the reader instead
        // of holding the saves up until it went.
        EXPECT_EQ(c.restart, c.logPages >= SqliteDatabase::RestartPages());
        EXPECT_EQ(c.heldOff, c.restart);
        EXPECT_LT(c.copiedPages, c.logPages);
    }

    // With the reader gone, the next commit's RESTART copies everything, and the log starts over:
    // five more commits fit in the room it already had.
    const std::optional<Checkpoint> restart = Commit();
    ASSERT_TRUE(restart);
    EXPECT_TRUE(restart->restart);
    EXPECT_FALSE(restart->heldOff);
    EXPECT_EQ(restart->copiedPages, restart->logPages);
    const std::int64_t longest = LogFilePages();
    EXPECT_GE(longest, SqliteDatabase::RestartPages());
    for (int i = 0; i < 5; ++i) {
        const std::optional<Checkpoint> c = Commit();
        ASSERT_TRUE(c);
        EXPECT_FALSE(c->restart) << c->logPages << " pages";
        EXPECT_EQ(c->copiedPages, c->logPages);
    }
    EXPECT_EQ(LogFilePages(), longest);
}

}  // namespace
}  // namespace velto::test

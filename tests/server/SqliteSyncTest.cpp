// The SQLite writer hands each commit's sync to a thread of its own and goes on with the next
// batch: a request is answered only once the sync covering its commit is done, a read that may
// have seen a commit waits for it too, and a sync that fails is told as a failure, after which
// nothing more is written. The sync is a gate the test holds shut or opens, so nothing here waits
// on time to pass.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>

#include "harness/TempFolder.h"
#include "server/storage/Database.h"
#include "server/storage/SqliteDatabase.h"

namespace velto::test {
namespace {

using server::DatabaseError;
using server::Sql;
using server::SqliteDatabase;

// Long enough that an answer sent before its sync would show; a correct one never comes.
constexpr auto kNoAnswer = std::chrono::milliseconds(300);

// The log's sync, held at a gate: each sync waits until the gate is opened, then gives the
// errno it was told (0, on the disk).
class SyncGate {
  public:
    int Sync() {
        std::unique_lock lock(mutex_);
        ++entered_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
        const int error = error_;
        error_ = 0;
        return error;
    }
    void Close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void Open(int error = 0) {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
            error_ = error;
        }
        changed_.notify_all();
    }
    // Whether a sync has reached the gate since `count` had.
    bool Reached(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return entered_ > count; });
    }
    int Entered() {
        std::lock_guard lock(mutex_);
        return entered_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    int error_ = 0;
    int entered_ = 0;
};

std::int64_t CountRows(Sql& sql) {
    return sql.Query("SELECT COUNT(*) FROM saves", {}).at(0).Int(0);
}

class SqliteSyncTest : public testing::Test {
  protected:
    void SetUp() override {
        db.Transact([](Sql& sql) { sql.Script("CREATE TABLE saves (id INTEGER PRIMARY KEY)"); });
    }
    std::future<void> SaveInBackground() {
        return std::async(std::launch::async, [this] {
            db.Transact([](Sql& sql) { sql.Query("INSERT INTO saves DEFAULT VALUES", {}); });
        });
    }

    TempFolder folder;
    // Declared before the database, whose syncs go through it until the database is gone.
    SyncGate gate;
    SqliteDatabase db{folder / "velto.sqlite", server::SqliteSync::Full,
                      [this](int) { return gate.Sync(); }};
};

TEST_F(SqliteSyncTest, ASaveAndAReadOfItAreAnsweredOnlyOnceItsCommitIsOnTheDisk) {
    gate.Close();
    const int before = gate.Entered();
    std::future<void> save = SaveInBackground();
    // The sync began after the commit, so the row is there to be seen, but not yet on the disk.
    ASSERT_TRUE(gate.Reached(before));
    EXPECT_EQ(save.wait_for(kNoAnswer), std::future_status::timeout) << "answered before its sync";

    // A signed call's check goes on (its own write will wait), a read that answers does not.
    std::int64_t checked = -1;
    db.ReadBeforeWrite([&](Sql& sql) { checked = CountRows(sql); });
    EXPECT_EQ(checked, 1);
    std::int64_t read = -1;
    auto reading =
        std::async(std::launch::async, [&] { db.Read([&](Sql& sql) { read = CountRows(sql); }); });
    EXPECT_EQ(reading.wait_for(kNoAnswer), std::future_status::timeout)
        << "a read told of a commit before its sync";

    gate.Open();
    save.get();
    reading.get();
    EXPECT_EQ(read, 1);
    EXPECT_GE(db.LogSyncs(), 2u);
}

TEST_F(SqliteSyncTest, CommitsWaitingForOneSyncShareTheNext) {
    gate.Close();
    const int before = gate.Entered();
    std::future<void> first = SaveInBackground();
    ASSERT_TRUE(gate.Reached(before));
    // Committed while the first sync is held: all of them go to the disk in the one sync after.
    std::vector<std::future<void>> more;
    for (int i = 0; i < 20; ++i)
        more.push_back(SaveInBackground());
    std::int64_t seen = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (seen < 21 && std::chrono::steady_clock::now() < giveUp)
        db.ReadBeforeWrite([&](Sql& sql) { seen = CountRows(sql); });
    ASSERT_EQ(seen, 21) << "the writer stopped while a sync was held";
    gate.Open();
    first.get();
    for (auto& f : more)
        f.get();
    EXPECT_LE(gate.Entered() - before, 3) << "a sync for each commit";
}

TEST_F(SqliteSyncTest, AFailedSyncIsAFailureAndNothingMoreIsWritten) {
    gate.Close();
    const int before = gate.Entered();
    std::future<void> save = SaveInBackground();
    ASSERT_TRUE(gate.Reached(before));
    gate.Open(EIO);
    try {
        save.get();
        ADD_FAILURE() << "a save whose sync failed was answered as stored";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("could not be synced"), std::string::npos) << e.what();
    }
    // What the failed sync left may never reach the disk; nothing is told of it, nothing added.
    EXPECT_THROW(db.Read([](Sql& sql) { CountRows(sql); }), DatabaseError);
    bool ran = false;
    EXPECT_THROW(db.Transact([&](Sql&) { ran = true; }), DatabaseError);
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace velto::test

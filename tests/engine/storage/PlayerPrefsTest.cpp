#include "engine/storage/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "engine/storage/Files.h"
#include "harness/TempFolder.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

// Keeps a store open around each test. The folder is a member, so it outlives the Close in
// TearDown, which may still write pending changes.
class PlayerPrefsTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(PlayerPrefs::Open(dir.path())); }
    void TearDown() override { PlayerPrefs::Close(); }
    // Makes later reads come from the disk. Close saves pending changes, so this cannot show that
    // an unsaved change is lost; RunAndCrash is for that.
    void Reopen() {
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    }
    // Runs body in a child process that then dies without any clean-up, as in a crash.
    void RunAndCrash(void (*body)(const std::string& folder)) {
        // Closed before the fork so that the child does not inherit an open database, which two
        // processes must not share. The body therefore has to call Open itself.
        PlayerPrefs::Close();
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // SIGKILL cannot be caught, so no Close and no destructor runs after the body, and the
            // child never goes on to run the parent's tests.
            body(dir.path());
            ::raise(SIGKILL);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Confirms that the child died by a signal and did not exit in some other way.
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    }
    velto::test::TempFolder dir;
};

TEST_F(PlayerPrefsTest, ValuesKeepTheirTypeAndOtherTypesReadAsTheDefault) {
    PlayerPrefs::SetInt("asset-version", 12);
    PlayerPrefs::SetFloat("score-2-ch-tch", 66.5f);
    PlayerPrefs::SetString("name", "Zoë");
    EXPECT_EQ(PlayerPrefs::GetInt("asset-version"), 12);
    EXPECT_EQ(PlayerPrefs::GetFloat("score-2-ch-tch"), 66.5f);
    EXPECT_EQ(PlayerPrefs::GetString("name", "Guest Explorer"), "Zoë");
    EXPECT_EQ(PlayerPrefs::GetInt("AudioPlaying", 1), 1);  // missing

    // A value of another type is not converted: the text "Zoë" read as an int gives the caller's
    // default of -1.
    EXPECT_EQ(PlayerPrefs::GetInt("name", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("asset-version", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("score-2-ch-tch", "def"), "def");
    EXPECT_TRUE(PlayerPrefs::HasKey("name"));

    PlayerPrefs::SetString("asset-version", "");  // a new type replaces the old one
    EXPECT_EQ(PlayerPrefs::GetInt("asset-version", 7), 7);
    // A stored empty string is a value, so the default is not used.
    EXPECT_EQ(PlayerPrefs::GetString("asset-version", "def"), "");
}

TEST_F(PlayerPrefsTest, KeysAndValuesAreDataNeverSql) {
    // Pasted into a statement, this key would close the quoted text and empty the table. The
    // "other" entry shows that it did not.
    const std::string key = "x'); DELETE FROM prefs; --";
    PlayerPrefs::SetString("other", "kept");
    // The 5 bytes are a, zero, b, a single quote and a double quote, so both the zero byte and the
    // quotes must survive.
    PlayerPrefs::SetString(key, std::string("a\0b'\"", 5));
    PlayerPrefs::SetInt("", 3);
    EXPECT_EQ(PlayerPrefs::GetString(key), std::string("a\0b'\"", 5));
    EXPECT_EQ(PlayerPrefs::GetString("other"), "kept");
    EXPECT_EQ(PlayerPrefs::GetInt(""), 3);
}

TEST_F(PlayerPrefsTest, SaveMakesChangesDurableAndDeletesNeedASaveToo) {
    PlayerPrefs::SetInt("player-xp", 40);
    PlayerPrefs::SetString("name", "Ada");
    EXPECT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("player-xp"), 40);

    PlayerPrefs::DeleteKey("player-xp");
    EXPECT_FALSE(PlayerPrefs::HasKey("player-xp"));
    EXPECT_TRUE(PlayerPrefs::Save());
    // The child deletes everything but never saves. The parent must still find "name", while
    // "player-xp" stays gone because its deletion was saved before.
    RunAndCrash([](const std::string& folder) {
        PlayerPrefs::Open(folder);
        PlayerPrefs::DeleteAll();
    });
    EXPECT_FALSE(PlayerPrefs::HasKey("player-xp"));
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Ada");
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
    PlayerPrefs::Save();
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("name"));
}

TEST_F(PlayerPrefsTest, ACrashLosesExactlyTheUnsavedChanges) {
    PlayerPrefs::SetInt("player-xp", 5);
    PlayerPrefs::Save();
    RunAndCrash([](const std::string& folder) {
        // The saved state has "player-xp" at 9. Reading 5 afterwards would mean the child's Save
        // was lost, and 99 would mean an unsaved change got through.
        PlayerPrefs::Open(folder);
        PlayerPrefs::SetInt("player-xp", 9);
        PlayerPrefs::SetString("name", "Saved");
        PlayerPrefs::Save();
        PlayerPrefs::SetInt("player-xp", 99);  // never saved
        PlayerPrefs::DeleteKey("name");
        PlayerPrefs::SetString("unsaved", "x");
    });
    EXPECT_EQ(PlayerPrefs::GetInt("player-xp"), 9);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Saved");
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
}

TEST_F(PlayerPrefsTest, CloseSavesPendingChanges) {
    PlayerPrefs::SetInt("HasPlayedInitalVideo", 1);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("HasPlayedInitalVideo"), 1);
}

TEST_F(PlayerPrefsTest, AnUnreadableStoreIsReportedAndTheRunGoesOnInMemory) {
    PlayerPrefs::Close();
    // Overwrites the closed store with 4096 letters, which is not a database, so the next Open has
    // to fail.
    ASSERT_TRUE(Files::WriteAtomic(dir / PlayerPrefs::kFileName, std::string(4096, 'x')));
    velto::test::LogCapture log;
    EXPECT_FALSE(PlayerPrefs::Open(dir.path()));
    EXPECT_FALSE(log.errors().empty());
    PlayerPrefs::SetInt("player-xp", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("player-xp"), 3);
    // Save still returns true in this state, so callers need no special case after a failed Open.
    EXPECT_TRUE(PlayerPrefs::Save());
}

}  // namespace
}  // namespace engine

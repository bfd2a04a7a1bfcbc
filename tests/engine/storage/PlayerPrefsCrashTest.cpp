// A child process saves preferences in a loop and is killed at many different moments; every time
// the store must open with exactly the values of one completed save, never a mix or a broken file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "engine/storage/PlayerPrefs.h"
#include "harness/TempFolder.h"

namespace engine {
namespace {

// Large enough that one save writes many database pages.
std::string Blob(int n) {
    return std::string(48 * 1024, static_cast<char>('a' + n % 26));
}

[[noreturn]] void SaveForever(const std::string& folder, int writeFd) {
    PlayerPrefs::Open(folder);
    for (int n = PlayerPrefs::GetInt("n") + 1;; ++n) {
        PlayerPrefs::SetInt("n", n);
        PlayerPrefs::SetString("blob", Blob(n));
        PlayerPrefs::SetFloat("half", static_cast<float>(n) * 0.5f);
        PlayerPrefs::SetString("text", std::to_string(n));
        if (!PlayerPrefs::Save()) ::_exit(3);
        // Only a save that has returned is reported to the parent.
        if (::write(writeFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(4);
    }
}

TEST(PlayerPrefsCrashTest, KilledDuringSavesTheStoreHoldsTheLastCompletedSave) {
    velto::test::TempFolder dir;
    PlayerPrefs::Close();
    constexpr int kRounds = 60;
    int lastSeen = 0;
    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            SaveForever(dir.path(), fds[1]);
        }
        ::close(fds[1]);
        // Kill after a varying number of completed saves, so the kill lands in different phases of
        // the next save.
        int wanted = 1 + round % 5, acked = 0, lastAck = lastSeen, n = 0;
        while (acked < wanted && ::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) {
            lastAck = n;
            ++acked;
        }
        ::kill(pid, SIGKILL);
        while (::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n))
            lastAck = n;
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child failed with " << WEXITSTATUS(status);

        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        int stored = PlayerPrefs::GetInt("n");
        // The save in progress at the kill may or may not have completed.
        EXPECT_TRUE(stored == lastAck || stored == lastAck + 1)
            << "round " << round << ": stored " << stored << ", last acknowledged " << lastAck;
        EXPECT_EQ(PlayerPrefs::GetString("text"), std::to_string(stored));
        EXPECT_EQ(PlayerPrefs::GetFloat("half"), static_cast<float>(stored) * 0.5f);
        EXPECT_EQ(PlayerPrefs::GetString("blob"), Blob(stored)) << "round " << round;
        PlayerPrefs::Close();
        lastSeen = stored;
        if (testing::Test::HasFailure()) break;
    }
    EXPECT_GT(lastSeen, kRounds);
}

}  // namespace
}  // namespace engine

#include "engine/storage/Files.h"
#include "engine/storage/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "harness/TempFolder.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

// Counts direct entries, folders included. The iterator does not descend and skips "." and "..",
// so an empty folder gives 0.
std::size_t EntriesIn(const std::string& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

TEST(FilesTest, WriteAtomicReplacesTheFileOwnerOnlyAndLeavesNoTemporaryFile) {
    velto::test::TempFolder dir;
    std::string path = dir / "data.bin";
    ASSERT_TRUE(Files::WriteAtomic(path, "first"));
    // The length 6 is spelled out because a string made from the bare literal would stop at the
    // zero byte and hold just "sec".
    ASSERT_TRUE(Files::WriteAtomic(path, std::string("sec\0nd", 6)));
    EXPECT_EQ(Files::ReadAll(path), std::string("sec\0nd", 6));
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FilesTest, FailedWriteKeepsTheOldContentAndSaysWhy) {
    velto::test::TempFolder dir;
    std::string path = dir / "occupied";
    std::filesystem::create_directory(path);  // a rename cannot replace a folder
    velto::test::LogCapture log;
    EXPECT_FALSE(Files::WriteAtomic(path, "x"));
    // Here the parent folder does not exist, a different cause from the first failure. Both must
    // return false and log, which makes the two errors expected below.
    EXPECT_FALSE(Files::WriteAtomic(dir / "missing/file", "x"));
    EXPECT_EQ(log.errors().size(), 2u) << log.All();
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // The one entry is the "occupied" folder itself, so neither failed write may leave a temporary
    // file beside it.
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(FilesTest, ReadAllAndExists) {
    velto::test::TempFolder dir;
    EXPECT_FALSE(Files::ReadAll(dir / "none").has_value());
    EXPECT_FALSE(Files::Exists(dir / "none"));
    ASSERT_TRUE(Files::WriteAtomic(dir / "empty", ""));
    EXPECT_TRUE(Files::Exists(dir / "empty"));
    // The optional must hold an empty string. An empty optional, as for the absent file above,
    // would not compare equal.
    EXPECT_EQ(Files::ReadAll(dir / "empty"), std::string());
}

TEST(FilesTest, PrivateDataPathFollowsXdgAndCanBeOverridden) {
    velto::test::TempFolder dir;
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards oldXdg serves just
    // to tell whether the variable was set at all.
    std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    Files::SetPrivateDataPath("");
    EXPECT_EQ(Files::PrivateDataPath(), dir / "velto");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "velto"));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "velto").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    Files::SetPrivateDataPath(dir / "custom/deeper");
    EXPECT_EQ(Files::PrivateDataPath(), dir / "custom/deeper");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "custom/deeper"));
    Files::SetPrivateDataPath("");
    if (oldXdg)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST(FilesTest, LeftOversOfKilledWritesAreRemovedAndNothingElse) {
    velto::test::TempFolder dir;
    // What counts as a leftover is the prefix plus exactly six characters: "Ab12Cd" fits, while
    // "x" has one and "Ab12Cd9" has seven. The bare "assetbundle" lacks the prefix.
    for (const char* name : {"assetbundle", "assetbundle.part-Ab12Cd", "assetbundle.part-x",
                             "assetbundle.part-Ab12Cd9", "secrets.json.tmp-Q1w2E3"})
        std::ofstream(dir / name) << "x";
    std::filesystem::create_directory(dir / "assetbundle.part-folder");
    EXPECT_EQ(Files::RemoveLeftovers(dir.path(), "assetbundle.part-"), 1);
    EXPECT_EQ(Files::RemoveLeftovers(dir.path(), "secrets.json.tmp-"), 1);
    // Five files and one folder were made and two files removed, which leaves 4.
    EXPECT_EQ(EntriesIn(dir.path()), 4u);
    EXPECT_FALSE(std::filesystem::exists(dir / "assetbundle.part-Ab12Cd"));
    EXPECT_TRUE(std::filesystem::exists(dir / "assetbundle"));
}

// Whoever made the folder and whatever the umask, the device key and the child's progress are the
// owner's only.
TEST(FilesTest, TheDataFolderIsOwnerOnlyAndThePreferencesFileToo) {
    velto::test::TempFolder dir;
    std::string data = dir / "made-by-hand";
    // With a umask of 0 the system takes no permission bits away, so the 0700 and 0600 expected
    // below must come from the storage code itself.
    mode_t old = ::umask(0);
    std::filesystem::create_directory(data);
    ::chmod(data.c_str(), 0777);
    Files::SetPrivateDataPath(data);
    std::string why;
    // Results are kept in variables and asserted later, since a failing ASSERT returns at once and
    // would leave the umask at 0 for the tests that follow.
    bool prepared = Files::PreparePrivateDataPath(why);
    bool opened = PlayerPrefs::Open(data);
    PlayerPrefs::SetInt("k", 1);
    PlayerPrefs::Save();
    PlayerPrefs::Close();
    Files::SetPrivateDataPath(dir / "made-here/deeper");
    bool madeHere = Files::PreparePrivateDataPath(why);
    ::umask(old);
    Files::SetPrivateDataPath("");
    ASSERT_TRUE(prepared && opened && madeHere) << why;
    // EXPECT is used because ASSERT returns without a value and would not compile in a lambda that
    // returns one.
    auto mode = [](const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 0777;
    };
    EXPECT_EQ(mode(data), 0700u);
    EXPECT_EQ(mode(dir / "made-here/deeper"), 0700u);
    for (const auto& entry : std::filesystem::directory_iterator(data))
        EXPECT_EQ(mode(entry.path().string()), 0600u) << entry.path();

    // A file from an older version, readable by all, is made private on the next start.
    ::chmod((data + "/playerprefs.db").c_str(), 0644);
    ASSERT_TRUE(PlayerPrefs::Open(data));
    PlayerPrefs::Close();
    EXPECT_EQ(mode(data + "/playerprefs.db"), 0600u);
}

}  // namespace
}  // namespace engine

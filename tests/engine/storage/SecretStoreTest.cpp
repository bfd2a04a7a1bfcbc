#include "engine/storage/SecretStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/storage/Files.h"
#include "engine/storage/PlayerPrefs.h"
#include "harness/TempFolder.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

// Asks for the file backend by name, so these tests do not depend on a secret service running on
// the machine.
class SecretStoreTest : public testing::Test {
  protected:
    void SetUp() override { SecretStore::Open(dir.path(), SecretBackend::File); }
    void TearDown() override { SecretStore::Close(); }
    velto::test::TempFolder dir;
};

TEST_F(SecretStoreTest, SetGetDeleteAndPresence) {
    EXPECT_EQ(SecretStore::BackendName(), "file");
    EXPECT_FALSE(SecretStore::IsPresent("deviceKey"));
    EXPECT_FALSE(SecretStore::Get("deviceKey").has_value());
    // The quote and backslashes have a meaning of their own in JSON, so they must be escaped on
    // writing and restored on reading.
    ASSERT_TRUE(SecretStore::Set("deviceKey", "k3y\"with\\quotes"));
    EXPECT_TRUE(SecretStore::IsPresent("deviceKey"));
    EXPECT_EQ(SecretStore::Get("deviceKey"), "k3y\"with\\quotes");
    ASSERT_TRUE(SecretStore::Set("deviceKey", ""));  // present even when empty
    EXPECT_TRUE(SecretStore::IsPresent("deviceKey"));
    EXPECT_TRUE(SecretStore::Delete("deviceKey"));
    EXPECT_FALSE(SecretStore::IsPresent("deviceKey"));
    EXPECT_TRUE(SecretStore::Delete("deviceKey"));  // deleting nothing is fine
}

// A write killed between its temporary copy and the rename leaves a copy of the key behind.
TEST_F(SecretStoreTest, LeftOverCopiesOfTheKeyGoAtStartAndWhenTheKeyIsDeleted) {
    // Plants a fake leftover as an interrupted write would. The suffixes used have six characters,
    // the length that the cleaning of leftovers looks for.
    auto leave = [&](const char* suffix) {
        std::ofstream(dir / (std::string("secrets.json.tmp-") + suffix)) << R"({"deviceKey":"k"})";
    };
    leave("AbC123");
    ASSERT_TRUE(SecretStore::Set("deviceKey", "k"));
    // The leftover is cleared by Open, so the store has to be opened again. The real key must
    // survive that cleaning.
    SecretStore::Close();
    SecretStore::Open(dir.path(), SecretBackend::File);
    EXPECT_FALSE(std::filesystem::exists(dir / "secrets.json.tmp-AbC123"));
    EXPECT_EQ(SecretStore::Get("deviceKey"), "k");
    // Planted while the store is open, so this time Delete has to clear it. Otherwise a deleted
    // key could still be read from the copy.
    leave("zz9Q0x");
    EXPECT_TRUE(SecretStore::Delete("deviceKey"));
    EXPECT_FALSE(std::filesystem::exists(dir / "secrets.json.tmp-zz9Q0x"));
    EXPECT_TRUE(std::filesystem::exists(dir / "secrets.json"));
}

TEST_F(SecretStoreTest, SavedAtOnceInAnOwnerOnlyFileApartFromThePreferences) {
    velto::test::LogCapture log;
    PlayerPrefs::Open(dir.path());
    PlayerPrefs::SetInt("isParentLogin", 1);
    ASSERT_TRUE(SecretStore::Set("deviceKey", "s3cr3t-value"));
    // Writes the preferences out, so that the search of their file below looks at saved data.
    PlayerPrefs::Close();

    // No SecretStore::Close comes first, because Set alone is expected to have put the value on
    // disk.
    SecretStore::Open(dir.path(), SecretBackend::File);  // as on the next start
    EXPECT_EQ(SecretStore::Get("deviceKey"), "s3cr3t-value");
    struct stat st {};
    ASSERT_EQ(::stat((dir / SecretStore::kFileName).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    auto prefs = Files::ReadAll(dir / PlayerPrefs::kFileName);
    ASSERT_TRUE(prefs.has_value());
    EXPECT_EQ(prefs->find("s3cr3t-value"), std::string::npos);
    EXPECT_FALSE(log.Contains("s3cr3t-value"));
}

TEST_F(SecretStoreTest, AnUnreadableFileStartsEmptyWithoutQuotingIt) {
    SecretStore::Close();
    // JSON cut off in the middle of the value, as a damaged file might be.
    ASSERT_TRUE(Files::WriteAtomic(dir / SecretStore::kFileName, "{\"deviceKey\":\"half-writ"));
    velto::test::LogCapture log;
    SecretStore::Open(dir.path(), SecretBackend::File);
    EXPECT_FALSE(SecretStore::IsPresent("deviceKey"));
    EXPECT_FALSE(log.errors().empty());
    // The error may say that the file is unreadable but must not repeat its text, which here is
    // part of a key.
    EXPECT_FALSE(log.Contains("half-writ"));
}

TEST_F(SecretStoreTest, WithoutASecretServiceAutoFallsBackToTheFile) {
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied before setenv, which may invalidate the pointer. Later the pointer just tells whether
    // to restore the variable or unset it.
    std::string saved = old ? old : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir / "no-bus").c_str(), 1);
    // The bus address now names a socket that does not exist in the fresh folder, so Auto cannot
    // reach a secret service and has to choose the file.
    SecretStore::Open(dir.path(), SecretBackend::Auto);
    EXPECT_EQ(SecretStore::BackendName(), "file");
    ASSERT_TRUE(SecretStore::Set("deviceKey", "v"));
    EXPECT_TRUE(Files::Exists(dir / SecretStore::kFileName));
    if (old)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    else
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
}  // namespace engine

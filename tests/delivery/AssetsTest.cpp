#include "delivery/Assets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "content/Word.h"
#include "content/WordMedia.h"
#include "delivery/AssetBundle.h"
#include "engine/net/Http.h"
#include "engine/storage/Files.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/delivery/BundleFiles.h"
#include "harness/TempFolder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using velto::test::WordListOf;
using velto::test::WriteZip;

// Binary mode keeps the zip bytes exact for comparison. A file that is missing gives an empty
// string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The marker goes into the word list and into the picture and recording names, so a lookup of
// "old" or "new" tells which bundle is open. The instruction lasts 1.0 second and the word 0.5, so
// a test can also tell the two recordings apart by length.
std::map<std::string, std::string> Entries(const std::string& marker) {
    return {{"text/wordlist.json", velto::test::WordListOf(marker)},
            {"image/" + marker + ".png", velto::test::PngBytes(64, 32)},
            {"audio/" + marker + ".wav", velto::test::WavBytes(0.5)},
            {"audio/instruction-hangman.wav", velto::test::WavBytes(1.0)}};
}

// The zip is written to disk, read back and removed, so the caller holds only bytes and the work
// folder stays empty.
std::string ZipBytes(const std::map<std::string, std::string>& entries, const std::string& where) {
    EXPECT_TRUE(WriteZip(where, entries));
    std::string bytes = ReadFile(where);
    fs::remove(where);
    return bytes;
}

// The pass's own world object: a component that starts the pass and keeps what it reports.
class PassRunner : public engine::Component {};

// Shared set-up for the tests that run the pass: temporary storage, a virtual world and two
// ready-made bundles with different markers.
class AssetsTest : public testing::Test {
  protected:
    // The hooks capture this fixture, so they must not outlive it; TearDown clears them. Both
    // bundles are built in the work folder, which leaves the data folder to the pass and to what a
    // test puts there on purpose.
    void SetUp() override {
        engine::Files::SetPrivateDataPath(data.path());
        engine::PlayerPrefs::Open(data.path());
        engine::Http::SetTimeouts(3, 3);
        Assets::ProgressOutput = [this](const std::string& t) { progress.push_back(t); };
        Assets::ProgressStatus = [this](const std::string& t) { status.push_back(t); };
        oldBundle = ZipBytes(Entries("old"), work / "old.zip");
        newBundle = ZipBytes(Entries("new"), work / "new.zip");
    }
    // The world is cleared and requests are cancelled while the preferences and the data path are
    // still in place; those are closed last.
    void TearDown() override {
        Assets::Bundle.reset();
        Assets::Loaded = false;
        Assets::ProgressOutput = nullptr;
        Assets::ProgressStatus = nullptr;
        Games::WordMedia::SetSource(nullptr, nullptr);
        world.world.Clear();
        engine::Http::CancelAll();
        engine::PlayerPrefs::Close();
        engine::Files::SetPrivateDataPath("");
    }

    // Puts in place both things an earlier run leaves behind, the file and its version number. The
    // stream is a temporary, so the file is flushed and closed before the pass can open it.
    void Cache(const std::string& bytes, int storedVersion) {
        std::ofstream(Assets::LocalBundlePath(), std::ios::binary) << bytes;
        engine::PlayerPrefs::SetInt("asset-version", storedVersion);
    }
    std::string CachedBytes() const { return ReadFile(Assets::LocalBundlePath()); }
    // A missing key reads as 0, the same as a stored 0. Tests that need to tell them apart ask
    // HasKey.
    int Stored() const { return engine::PlayerPrefs::GetInt("asset-version", 0); }

    // Runs the pass to its end on the virtual clock; waits on the network between frames only.
    void RunPass(const std::function<void()>& midway = nullptr) {
        // The loop below runs only while results is empty, so a second pass in one test needs
        // results.clear() first. The download starts are not cleared and add up over the passes.
        auto runner = engine::GameObject::Create("LoadBundles")->AddComponent<PassRunner>();
        runner->StartCoroutine(
            Assets::InitializeBundle([this](bool s) { downloadStarts.push_back(s); },
                                     [this](bool s) { results.push_back(s); }));
        // The cap of 3000 turns makes a pass that never reports fail the count below instead of
        // hanging the run.
        for (int i = 0; i < 3000 && results.empty(); ++i) {
            world.Frame();
            if (midway) midway();
            engine::Http::Wait(5);
        }
        // Three more frames give a wrongly repeated callback the chance to show up before the
        // count is checked.
        world.Frames(3);
        ASSERT_EQ(results.size(), 1u) << "Callback exactly once\n" << world.log.All();
    }
    // Checks the form only: "45%" matches, "45.6%" does not. An empty list passes as well, so the
    // caller first asserts that there was progress.
    bool ProgressIsWholePercent() const {
        std::regex whole("^[0-9]{1,3}%$");
        for (auto& p : progress)
            if (!std::regex_match(p, whole)) return false;
        return true;
    }

    // Members are destroyed in reverse order, so the folders declared here outlive the world
    // below.
    velto::test::TempFolder data, work;
    velto::test::TestWorld world;
    std::string oldBundle, newBundle;
    std::vector<std::string> progress, status;
    // Filled by the two callbacks of the pass: the first gets an entry when a download begins, the
    // second when the pass ends, with its success.
    std::vector<bool> downloadStarts, results;
};

TEST_F(AssetsTest, UnreachableHostWorksOfflineOnTheStoredVersion) {
    world.log.IncludeDebug();
    Assets::AssetHost = "http://127.0.0.1:1";
    Cache(oldBundle, 7);
    RunPass();
    EXPECT_TRUE(results[0]);
    EXPECT_TRUE(downloadStarts.empty());
    EXPECT_EQ(Stored(), 7);
    EXPECT_TRUE(world.log.ContainsLine("[Assets] Requiring version: 7"));
    EXPECT_TRUE(world.log.ContainsLine("[Assets] Checking for updates"));
    EXPECT_TRUE(world.log.Contains("[Assets] Update time: "));
    EXPECT_EQ(status, (std::vector<std::string>{"Checking for updates", "Loading assets"}));
    ASSERT_TRUE(Assets::GetWordImage("old"));
    EXPECT_EQ(Assets::GetWordImage("old")->width, 64);
}

// Without a local file the pass tries the download even though the version request failed. That
// attempt fails too, so the start is reported once, the result is false and no version key is
// created.
TEST_F(AssetsTest, UnreachableHostWithoutACopyFails) {
    Assets::AssetHost = "http://127.0.0.1:1";
    RunPass();
    EXPECT_FALSE(results[0]);
    EXPECT_EQ(downloadStarts, std::vector<bool>{true});
    EXPECT_TRUE(world.log.ContainsLine("[Assets] ]no asset bundle"));
    EXPECT_FALSE(Assets::Loaded);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("asset-version"));
}

// Adds a real HTTP host, for cases that depend on status codes, broken transfers or timing.
class LoopbackAssetsTest : public AssetsTest {
  protected:
    // Sets up both routes and points Assets at the server. The parameters are taken by value and
    // copied into the handlers, because these run on after Serve has returned.
    void Serve(std::string version, std::string bundle, int bundleStatus = 200, bool cutOff = false,
               bool holdHalfway = false) {
        host.server.Get("/velto/assets/version",
                        [version](const httplib::Request&, httplib::Response& r) {
                            r.set_content(version, "text/plain");
                        });
        host.server.Get("/velto/assets/Android/velto", [=, this](const httplib::Request&,
                                                                 httplib::Response& r) {
            // The error answer carries a body of its own, so a client that ignored the status
            // would save this text as a bundle.
            if (bundleStatus != 200) {
                r.status = bundleStatus;
                r.set_content("not here", "text/plain");
                return;
            }
            // The full size is announced up front and the body is sent in two parts: for 2000
            // bytes, 1000 at offset 0 and the other 1000 at offset 1000. Returning false at the
            // second call ends the transfer short of the announced size, which is how a cut
            // connection is played.
            r.set_content_provider(bundle.size(), "application/octet-stream",
                                   [=, this](size_t offset, size_t, httplib::DataSink& sink) {
                                       size_t half = bundle.size() / 2;
                                       if (offset == 0) {
                                           sink.write(bundle.data(), half);
                                           return true;
                                       }
                                       if (cutOff) return false;
                                       // Holding the second half keeps the transfer at its
                                       // midpoint while the test's frames go on, so that progress
                                       // can be seen there.
                                       if (holdHalfway) host.gate.WaitFor(1);
                                       sink.write(bundle.data() + offset, bundle.size() - offset);
                                       return true;
                                   });
        });
        // The routes are registered before the server starts.
        host.Start();
        Assets::AssetHost = host.Url("");
    }
    velto::test::LoopbackServer host;
};

// The host's 4 differs from the stored 3, so the bundle is fetched although a local copy exists.
// The trailing newline in the version body must not disturb the comparison.
TEST_F(LoopbackAssetsTest, ChangedVersionDownloadsWithWholePercentProgress) {
    Cache(oldBundle, 3);
    Serve("4\n", newBundle, 200, false, true);
    bool released = false;
    RunPass([&] {
        // Progress other than "0%" shows that the first half has arrived and been reported. Only
        // then is the rest let through, and the flag keeps the gate from being released again on
        // later frames.
        if (!released && !progress.empty() && progress.back() != "0%") {
            released = true;
            host.gate.Release();
        }
    });
    EXPECT_TRUE(results[0]);
    EXPECT_EQ(downloadStarts, std::vector<bool>{true});
    EXPECT_EQ(Stored(), 4);
    EXPECT_EQ(CachedBytes(), newBundle);
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(ProgressIsWholePercent()) << progress.back();
    // Half of the bytes had arrived while the server held back the rest; without that hold the
    // transfer could finish between two frames and skip this value.
    EXPECT_NE(std::find(progress.begin(), progress.end(), "50%"), progress.end())
        << world.log.All();
    EXPECT_EQ(status, (std::vector<std::string>{"Checking for updates", "Downloading assets",
                                                "Loading assets"}));
    // The downloaded bundle replaces the old one completely; entries of the two are not merged.
    EXPECT_FALSE(Assets::GetWordImage("old"));
    EXPECT_TRUE(Assets::GetWordImage("new"));
    EXPECT_TRUE(world.log.ContainsLine("[Assets] Downloading assets at version: 4"));
    EXPECT_TRUE(world.log.ContainsLine("[Assets] Finished downloading assets at version: 4"));
}

// A failed update is reported as false although the old bundle is open and usable. The stored
// version stays at 4, so it still differs from the host's 5 and the next start tries again.
TEST_F(LoopbackAssetsTest, NotFoundKeepsTheCachedBundleAndVersion) {
    Cache(oldBundle, 4);
    Serve("5", newBundle, 404);
    RunPass();
    EXPECT_FALSE(results[0]) << "even though the cached copy opens";
    EXPECT_EQ(Stored(), 4);
    EXPECT_EQ(CachedBytes(), oldBundle);
    EXPECT_TRUE(Assets::Bundle) << "the opened copy stays";
    EXPECT_TRUE(world.log.ContainsLine("[Assets] HTTP status 404"));
}

// Half of the new bundle reaches the client before the connection ends. None of it may land in the
// cached file, and no partial file may stay in the data folder.
TEST_F(LoopbackAssetsTest, CutOffDownloadLeavesTheCachedBundleWhole) {
    Cache(oldBundle, 4);
    Serve("5", newBundle, 200, true);
    RunPass();
    EXPECT_FALSE(results[0]);
    EXPECT_EQ(Stored(), 4);
    EXPECT_EQ(CachedBytes(), oldBundle);
    for (auto& entry : fs::directory_iterator(data.path()))
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos)
            << "a partial download was left behind: " << entry.path();
    // The wording of a transport error is left open; one error line that begins with the "[Assets]
    // " prefix is enough.
    bool failureLogged = false;
    for (auto& e : world.log.errors())
        failureLogged = failureLogged || e.rfind("[Assets] ", 0) == 0;
    EXPECT_TRUE(failureLogged);
}

// A host that trickles its version file holds "Checking for updates" only as long as the limits
// allow; the pass then goes on with the cached copy.
TEST_F(LoopbackAssetsTest, ATricklingHostFallsBackToTheCachedBundle) {
    // Atomic because the test thread sets it while a server thread reads it.
    std::atomic<bool> stop{false};
    host.server.Get("/velto/assets/version", [&](const httplib::Request&, httplib::Response& r) {
        r.set_chunked_content_provider("text/plain", [&](size_t, httplib::DataSink& sink) {
            // Ends when the test says stop or when the client has closed the connection.
            while (!stop && sink.is_writable()) {
                sink.write(" ", 1);
                // One blank every 200 milliseconds means the line is never quiet for long, so the
                // request has to be ended by a limit on the transfer and not by one on silence.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            return false;
        });
    });
    host.Start();
    Assets::AssetHost = host.Url("");
    Cache(oldBundle, 6);
    engine::Http::SetTimeouts(3, 1);
    engine::Http::SetTransferLimits(2, 2, 100);
    RunPass();
    // The handler reads this local by reference, so it is told to finish before the test returns.
    stop = true;
    // The limits belong to Http as a whole. SetUp renews the timeouts but not these, so they are
    // put back here for the tests that follow.
    engine::Http::SetTransferLimits(60, 1800, 256);
    EXPECT_TRUE(results[0]);
    EXPECT_TRUE(downloadStarts.empty());
    EXPECT_EQ(Stored(), 6);
    EXPECT_TRUE(Assets::GetWordImage("old"));
}

TEST_F(LoopbackAssetsTest, VersionBodies) {
    // -1 differs from the stored 0, so it downloads, but only versions above 0 are stored.
    Cache(oldBundle, 0);
    Serve(" -1 ", newBundle);
    RunPass();
    EXPECT_TRUE(results[0]);
    EXPECT_EQ(downloadStarts.size(), 1u);
    EXPECT_EQ(CachedBytes(), newBundle);
    EXPECT_EQ(Stored(), 0);
    // The stored 0 still differs from -1, so the next pass downloads again.
    results.clear();
    // The download starts from the first pass are still in the vector, so one more download makes
    // the count 2.
    RunPass();
    EXPECT_TRUE(results[0]);
    EXPECT_EQ(downloadStarts.size(), 2u);
    EXPECT_EQ(Stored(), 0);
}

// The host answers, but "v2" is no number. The pass then treats it like an unreachable host: it
// keeps to the stored 6 and leaves the local file alone.
TEST_F(LoopbackAssetsTest, UnreadableVersionFallsBackToTheStoredOne) {
    Cache(oldBundle, 6);
    Serve("v2", newBundle);
    RunPass();
    EXPECT_TRUE(results[0]);
    EXPECT_TRUE(downloadStarts.empty());
    EXPECT_EQ(CachedBytes(), oldBundle);
    EXPECT_EQ(Stored(), 6);
}

// Only the version number is stored, with no file beside it. Equal versions alone must not count
// as up to date, or there would be no bundle to open.
TEST_F(LoopbackAssetsTest, SameVersionButNoLocalFileDownloadsAgain) {
    engine::PlayerPrefs::SetInt("asset-version", 12);
    Serve("12\n", newBundle);
    RunPass();
    EXPECT_TRUE(results[0]);
    EXPECT_EQ(downloadStarts.size(), 1u);
    EXPECT_EQ(Stored(), 12);
}

// The whole body must be one int, with an optional sign and blanks around it. 2147483647 is the
// largest int; one more gives no version instead of wrapping or being clamped. A body of "0" is a
// real version and differs from none.
TEST(AssetsVersionTest, ParseTable) {
    struct Row {
        const char* body;
        std::optional<int> version;
    };
    for (Row row :
         {Row{"12", 12}, Row{"12\n", 12}, Row{" +7 ", 7}, Row{"-1", -1}, Row{"0", 0},
          Row{"2147483647", 2147483647}, Row{"2147483648", std::nullopt}, Row{"", std::nullopt},
          Row{"1.5", std::nullopt}, Row{"v2", std::nullopt}, Row{"1 2", std::nullopt},
          Row{"+-1", std::nullopt}, Row{"<html>", std::nullopt}})
        EXPECT_EQ(Assets::ParseVersion(row.body), row.version) << '"' << row.body << '"';
    // The percentage is cut, not rounded: 0.456 is 45.6 percent and shows as "45%", not "46%".
    EXPECT_EQ(Assets::ProgressText(0.456f), "45%");
    EXPECT_EQ(Assets::ProgressText(1.0f), "100%");
    EXPECT_EQ(Assets::ProgressText(0.0f), "0%");
}

class FolderHostTest : public AssetsTest {
  protected:
    // The folders are created first because an output stream does not make them. AssetHost is set
    // last, once both files are in place.
    void Publish(const std::string& version, const std::map<std::string, std::string>& entries) {
        fs::create_directories(hostDir.path() + "/velto/assets/Android");
        std::ofstream(hostDir / "velto/assets/version") << version;
        ASSERT_TRUE(WriteZip(hostDir / "velto/assets/Android/velto", entries));
        Assets::AssetHost = "file://" + hostDir.path();
    }
    velto::test::TempFolder hostDir;
};

TEST_F(FolderHostTest, DownloadsAndAnswersLookups) {
    world.log.IncludeDebug();
    Publish("2", Entries("ship"));
    RunPass();
    EXPECT_TRUE(results[0]);
    EXPECT_EQ(Stored(), 2);
    auto text = Assets::GetWordJson();
    ASSERT_TRUE(text);
    EXPECT_NE(text->text.find("ship"), std::string::npos);
    EXPECT_TRUE(world.log.ContainsLine("Assets: GetWordJson"));
    ASSERT_TRUE(Assets::GetWordAudio("ship"));
    EXPECT_FLOAT_EQ(Assets::GetWordAudio("ship")->length(), 0.5f);
    EXPECT_FLOAT_EQ(Assets::GetInstruction("instruction-hangman")->length(), 1.0f);
    EXPECT_FALSE(Assets::GetWordAudio("boat"));
    EXPECT_FALSE(Assets::GetWordImage("instruction-hangman")) << "kinds are kept apart";
    // Words reach the bundle for their picture and recording.
    auto word = Games::Word::getStringAsWord("ship");
    EXPECT_EQ(word->sprite(), Assets::GetWordImage("ship"));
    EXPECT_EQ(word->GetAudio(), Assets::GetWordAudio("ship"));

    // Same version, file present: the next pass opens the copy without a download.
    results.clear();
    RunPass();
    EXPECT_TRUE(results[0]);
    EXPECT_EQ(downloadStarts.size(), 1u);
}

// Cache writes a 0 under the version key, so the key is deleted again to look like a first run.
// The missing key still reads as 0, equal to the host's version, so the local file is opened
// without a download and the key stays absent.
TEST_F(FolderHostTest, VersionZeroIsOpenedButNeverStored) {
    Publish("0", Entries("ship"));
    Cache(oldBundle, 0);
    engine::PlayerPrefs::DeleteKey("asset-version");
    RunPass();
    EXPECT_TRUE(results[0]);
    EXPECT_TRUE(downloadStarts.empty());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("asset-version"));
}

TEST_F(FolderHostTest, BundleWithoutWordListAndFileThatIsNoBundle) {
    // Such a bundle is never taken from the host (see the bad downloads below), but a lookup on
    // one answers none.
    ASSERT_TRUE(WriteZip(work / "nolist.zip", {{"image/ship.png", velto::test::PngBytes(8, 8)}}));
    // Set directly, bypassing the pass and its checks, so that the lookups meet a bundle without a
    // word list.
    Assets::Bundle = AssetBundle::LoadFromFile(work / "nolist.zip");
    ASSERT_TRUE(Assets::Bundle);
    EXPECT_FALSE(Assets::GetWordJson());
    EXPECT_TRUE(Assets::GetWordImage("ship"));
    Assets::Bundle.reset();

    Publish("3", Entries("ship"));
    // Overwrites the zip just published while version 3 stays on offer. There is no cached copy to
    // fall back on, so the pass ends without any bundle and saves no version.
    std::ofstream(hostDir / "velto/assets/Android/velto", std::ios::trunc) << "not a zip at all";
    RunPass();
    EXPECT_FALSE(results[0]);
    EXPECT_TRUE(world.log.ContainsLine("[Assets] ]no asset bundle"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("asset-version"));
}

// Runs the pass on the asset host found in the build folder, or in the folder named by the
// environment variable. When neither has a version file the test is skipped, not failed.
TEST_F(AssetsTest, ContentPipelineHostFromTheBuildFolder) {
    std::string host = VELTO_BUILD_DIR "/assethost";
    if (const char* other = std::getenv("VELTO_ASSETHOST_DIR")) host = other;
    if (!fs::exists(host + "/velto/assets/version")) GTEST_SKIP() << "no " << host << " built";
    Assets::AssetHost = "file://" + host;
    RunPass();
    EXPECT_TRUE(results[0]);
    auto list = Assets::GetWordJson();
    ASSERT_TRUE(list);
    Games::Word::SetJson(list);
    EXPECT_TRUE(Games::Word::GetJson()["stages"].IsObject());
    // The word list is static, so it is dropped here and later tests start without it.
    Games::Word::WordsJson.reset();
}

}  // namespace

namespace {

// The bytes of a stored (uncompressed) zip with one byte of the given entry's body changed, so
// the directory reads but the entry fails its CRC.
std::string WithDamagedEntry(const std::map<std::string, std::string>& entries,
                             const std::string& body, const std::string& where) {
    // Stored entries keep their body unchanged inside the zip, which lets the search below find
    // it; compressed bytes would not match.
    EXPECT_TRUE(WriteZip(where, entries, true));
    std::string bytes = ReadFile(where);
    fs::remove(where);
    size_t at = bytes.find(body);
    EXPECT_NE(at, std::string::npos);
    // Flips a single bit in the middle byte, turning for example "m" (0x6D) into "M" (0x4D). The
    // length stays the same, so the offsets in the zip directory remain right and only the
    // checksum is off.
    bytes[at + body.size() / 2] ^= 0x20;
    return bytes;
}

// Each round offers a newer version with a different fault and expects the same outcome: a false
// result, the old version and bytes kept, and the old bundle open.
TEST_F(FolderHostTest, ABadDownloadIsDiscardedAndTheCachedBundleKept) {
    // Starts from a good set of entries and changes one: empty bytes remove the entry, others
    // replace its body.
    auto with = [](std::string name, std::string bytes) {
        auto entries = Entries("new");
        if (bytes.empty())
            entries.erase(name);
        else
            entries[name] = bytes;
        return entries;
    };
    std::string list = WordListOf("new");
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The faults lie deeper and deeper: no readable zip, a missing entry, broken JSON, JSON
    // without words, JSON of the wrong type, and a damaged body. For the wrong type, the first
    // bracketed list is replaced, so {"word": [{"word": "new"}]} becomes {"word": 5}, which still
    // parses as JSON.
    std::vector<Case> cases = {
        {"not a zip", "PK\x03\x04 but nothing after it"},
        {"no word list", ZipBytes(with("text/wordlist.json", ""), work / "a.zip")},
        {"word list not JSON",
         ZipBytes(with("text/wordlist.json", "{\"stages\": {"), work / "b.zip")},
        {"a phase without words",
         ZipBytes(with("text/wordlist.json", R"({"stages": {"1": {"m": {"word": []}}}})"),
                  work / "c.zip")},
        {"a word list the words cannot be read from",
         ZipBytes(with("text/wordlist.json",
                       list.substr(0, list.find("[")) + "5" + list.substr(list.find("]") + 1)),
                  work / "d.zip")},
        {"an entry failing its CRC", WithDamagedEntry(Entries("new"), list, work / "e.zip")},
    };
    int version = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The host is always one version ahead, 4 against 5 in the first round and 5 against 6 in
        // the next, so a download is forced each time.
        Cache(oldBundle, version);
        fs::create_directories(hostDir.path() + "/velto/assets/Android");
        std::ofstream(hostDir / "velto/assets/version", std::ios::trunc) << version + 1;
        std::ofstream(hostDir / "velto/assets/Android/velto", std::ios::binary | std::ios::trunc)
            << c.bytes;
        Assets::AssetHost = "file://" + hostDir.path();
        // Errors and results of the round before would spoil the counts below, so both are
        // cleared.
        world.log.Clear();
        results.clear();
        RunPass();
        EXPECT_FALSE(results[0]);
        EXPECT_EQ(Stored(), version) << "the version of a bad download is never saved";
        EXPECT_EQ(CachedBytes(), oldBundle);
        // One line says why; nothing else complains.
        ASSERT_EQ(world.log.errors().size(), 1u) << world.log.All();
        EXPECT_EQ(world.log.errors()[0].rfind("[Assets] the download is not a playable bundle", 0),
                  0u);
        ASSERT_TRUE(Assets::Bundle) << "the cached copy is open to play";
        EXPECT_TRUE(Assets::GetWordImage("old"));
        for (auto& entry : fs::directory_iterator(data.path()))
            EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos);
        ++version;
    }
}

// The leftover has a name that this run never handed out, so clearing up cannot depend on
// remembering its own partial files.
TEST_F(FolderHostTest, APartialDownloadOfAKilledRunIsRemoved) {
    std::ofstream(data / "assetbundle.part-k1LLed") << "half a bundle";
    Publish("2", Entries("ship"));
    RunPass();
    EXPECT_TRUE(results[0]);
    EXPECT_FALSE(fs::exists(data / "assetbundle.part-k1LLed"));
}

// Host and local copy agree on version 7 and the file is a readable zip, so only a look at its
// word list can tell that it must be fetched again.
TEST_F(FolderHostTest, ACachedBundleThatCannotBePlayedIsFetchedAgain) {
    auto broken = Entries("old");
    broken["text/wordlist.json"] = "[1, 2";
    Cache(ZipBytes(broken, work / "broken.zip"), 7);
    Publish("7", Entries("ship"));
    RunPass();
    EXPECT_TRUE(results[0]) << world.log.All();
    EXPECT_EQ(downloadStarts.size(), 1u);
    EXPECT_TRUE(world.log.Contains("[Assets] the cached bundle cannot be played"));
    EXPECT_TRUE(Assets::GetWordImage("ship"));
}

TEST_F(FolderHostTest, ACachedBundleIsCheckedWholeOnceAndAgainAfterAReadFails) {
    Publish("3", Entries("ship"));
    // Written again uncompressed, so that the word list can be found and damaged in the cached
    // file below.
    ASSERT_TRUE(WriteZip(hostDir / "velto/assets/Android/velto", Entries("ship"), true));
    RunPass();
    ASSERT_TRUE(results[0]) << world.log.All();
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(Assets::kCheckedKey));

    // The copy damaged in place with its size and time kept: the next start trusts its stamp...
    Assets::Bundle.reset();
    std::string path = Assets::LocalBundlePath();
    // Taken before the file is rewritten, since writing changes it, and put back afterwards. One
    // changed byte leaves the size as it was, so size and time both match the stamp.
    auto when = fs::last_write_time(path);
    std::string bytes = CachedBytes(), list = WordListOf("ship");
    size_t at = bytes.find(list);
    ASSERT_NE(at, std::string::npos);
    bytes[at + list.size() / 2] ^= 0x20;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    fs::last_write_time(path, when);
    results.clear();
    RunPass();
    EXPECT_TRUE(results[0]);
    EXPECT_FALSE(world.log.Contains("cannot be played")) << "an unchanged copy is read whole once";
    // ...the damaged entry still fails its CRC when it is read, which forgets the stamp...
    EXPECT_FALSE(Assets::GetWordJson());
    EXPECT_TRUE(world.log.Contains("[AssetBundle] cannot read text/wordlist"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(Assets::kCheckedKey));
    EXPECT_TRUE(Assets::GetWordAudio("ship")) << "the other entries still play";

    // ...so the start after that checks it whole and fetches it again.
    results.clear();
    RunPass();
    EXPECT_TRUE(results[0]);
    EXPECT_TRUE(world.log.Contains("[Assets] the cached bundle cannot be played"));
    // One download came from the first pass and one from this last pass; the pass in between added
    // none.
    EXPECT_EQ(downloadStarts.size(), 2u);
    ASSERT_TRUE(Assets::GetWordJson());
    EXPECT_NE(Assets::GetWordJson()->text.find("ship"), std::string::npos);
}

TEST(AssetBundleTest, EntriesAreCheckedOnEveryReadAndBoundedInSize) {
    velto::test::TempFolder folder;
    velto::test::LogCapture log;
    std::string damaged = WithDamagedEntry({{"text/wordlist.json", WordListOf("ship")},
                                            {"audio/ship.wav", velto::test::WavBytes(0.1)}},
                                           WordListOf("ship"), folder / "d.zip");
    std::ofstream(folder / "damaged.zip", std::ios::binary) << damaged;
    // Opening succeeds because the zip directory is intact; the damage shows only when the entry
    // itself is read.
    auto bundle = AssetBundle::LoadFromFile(folder / "damaged.zip");
    ASSERT_TRUE(bundle);
    EXPECT_FALSE(bundle->LoadTextAsset("wordlist"));
    EXPECT_TRUE(log.Contains("[AssetBundle] cannot read text/wordlist")) << log.All();
    EXPECT_TRUE(bundle->LoadAudioClip("ship")) << "the other entries still play";

    // A gigabyte of word list packs into a few kilobytes; it is refused, not allocated, and the
    // log never holds more than a short piece of any text.
    std::string huge(AssetBundle::kMaxTextBytes + 1, ' ');
    huge.front() = '{';
    ASSERT_TRUE(WriteZip(folder / "bomb.zip", {{"text/wordlist.json", huge},
                                               {"image/ship.png", velto::test::PngBytes(4, 4)}}));
    // Swapping with an empty temporary frees the large buffer at once, which clear() need not do.
    std::string().swap(huge);
    auto bomb = AssetBundle::LoadFromFile(folder / "bomb.zip");
    ASSERT_TRUE(bomb);
    EXPECT_FALSE(bomb->LoadTextAsset("wordlist"));
    EXPECT_TRUE(log.Contains("[AssetBundle] cannot read text/wordlist")) << log.All();
    // CheckEntries answers with a text, empty when it has nothing to complain about.
    EXPECT_NE(bomb->CheckEntries(), "");
    EXPECT_TRUE(bomb->LoadSprite("ship"));

    // A recording whose header cannot be played is refused by name, and play goes on.
    std::string fourBits = velto::test::WavBytes(uint32_t{100});
    fourBits[34] = 4;
    ASSERT_TRUE(WriteZip(folder / "wav.zip", {{"audio/hum.wav", fourBits},
                                              {"audio/ship.wav", velto::test::WavBytes(0.1)}}));
    auto clips = AssetBundle::LoadFromFile(folder / "wav.zip");
    ASSERT_TRUE(clips);
    EXPECT_FALSE(clips->LoadAudioClip("hum"));
    EXPECT_TRUE(log.Contains("audio/hum")) << log.All();
    EXPECT_TRUE(clips->LoadAudioClip("ship"));
    for (const auto& line : log.lines())
        EXPECT_LT(line.text.size(), 1000u);
}

// A megabyte word list leaves no trace in an ordinary run's log.
TEST(AssetBundleTest, AWordListIsNotLoggedAtTheOrdinaryLevel) {
    velto::test::LogCapture log;
    std::string list = WordListOf("ship");
    list.insert(list.size() - 1, ", \"padding\": \"" + std::string(1 << 20, 'x') + "\"");
    Games::Word::SetJson(std::make_shared<engine::TextAsset>(engine::TextAsset{"wordlist", list}));
    Games::Word::WordList(1, "m");
    Games::Word::WordsJson.reset();
    EXPECT_FALSE(log.Contains("Word:SetJson:"));
    EXPECT_FALSE(log.Contains("WordList:WordsJson:"));
    for (const auto& line : log.lines())
        EXPECT_LT(line.text.size(), 1000u);
}

}  // namespace

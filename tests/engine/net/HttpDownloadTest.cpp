#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/net/Http.h"
#include "engine/storage/Files.h"
#include "tests/engine/net/HttpTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "harness/TempFolder.h"

namespace engine {
namespace {

using velto::test::Finish;
using velto::test::PollUntil;

constexpr std::size_t kChunk = 64 * 1024;
constexpr int kChunks = 4;

// The pattern repeats every 23 bytes, which does not divide the chunk size: 65536 leaves a
// remainder of 9, so the second chunk starts with 'j' and not 'a'. A lost, repeated or swapped
// chunk therefore changes the content.
std::string Payload() {
    std::string s(kChunk * kChunks, '\0');
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<char>('a' + i % 23);
    return s;
}

// Counts whatever is in the folder, so a leftover temporary file shows up under any name.
std::size_t EntriesIn(const std::string& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

class HttpDownloadTest : public testing::Test {
  protected:
    void SetUp() override {
        Http::SetTimeouts(5, 10);
        // The bundle goes out one chunk per release of the gate.
        web.server.Get(
            "/velto/assets/Android/velto", [this](const httplib::Request&, httplib::Response& res) {
                res.set_content_provider(payload.size(), "application/octet-stream",
                                         [this](size_t offset, size_t, httplib::DataSink& sink) {
                                             int chunk = static_cast<int>(offset / kChunk);
                                             // The chunk at offset 65536 has index 1 and so needs
                                             // two releases in total. If the gate does not open,
                                             // returning false ends the response.
                                             if (!web.gate.WaitFor(chunk + 1)) return false;
                                             sink.write(payload.data() + offset, kChunk);
                                             return true;
                                         });
            });
        // Promises 1000 bytes, sends 500 and drops the connection.
        web.server.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The first call sends 500 bytes; the second comes with
                                         // offset 500 and gives up, so the client gets half of the
                                         // promised length.
                                         if (offset >= 500) return false;
                                         sink.write(std::string(500, 'x').data(), 500);
                                         return true;
                                     });
        });
        web.Start();
    }
    void TearDown() override {
        // Running transfers are stopped first, because the server and the folder they use are
        // destroyed right after this. The timeouts are global and must not carry over into other
        // tests.
        Http::CancelAll();
        Http::SetTimeouts(15, 30);
    }

    // Declared before the server so that it is destroyed after it: the handlers read these bytes
    // for as long as the server runs.
    std::string payload = Payload();
    velto::test::LoopbackServer web;
    velto::test::TempFolder dir;
};

TEST_F(HttpDownloadTest, ProgressFollowsTheBodyAndTheFileAppearsOnlyWhenComplete) {
    std::string dest = dir / "assetbundle";
    auto r = Http::Download(web.Url("/velto/assets/Android/velto"), dest);
    EXPECT_EQ(r->progress(), 0.0f);
    for (int k = 1; k <= kChunks; ++k) {
        web.gate.Release();
        float expected = static_cast<float>(k) / kChunks;
        // Polling also stops when the request is done, so a transfer that fails early shows up at
        // once instead of using up the whole waiting time.
        ASSERT_TRUE(PollUntil([&] { return r->progress() >= expected || r->isDone(); }))
            << "chunk " << k;
        // An exact value can be expected because the next chunk is still held at the gate: after
        // the first release it is 0.25.
        EXPECT_FLOAT_EQ(r->progress(), expected) << "chunk " << k;
        if (k < kChunks) {
            EXPECT_FALSE(r->isDone());
            EXPECT_FALSE(Files::Exists(dest)) << "chunk " << k;
        }
    }
    ASSERT_TRUE(Finish(r));
    EXPECT_TRUE(r->succeeded()) << r->error();
    EXPECT_EQ(r->status(), 200);
    // The body went to the file, so the response text stays empty.
    EXPECT_EQ(r->text(), "");
    EXPECT_EQ(Files::ReadAll(dest), payload);
    // The one entry is the destination itself; whatever was used to collect the data is gone.
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST_F(HttpDownloadTest, AFailedDownloadLeavesTheDestinationAsItWas) {
    struct Case {
        std::string url;
        bool earlierFile;
    };
    const Case cases[] = {
        {web.Url("/cut"), true},
        {web.Url("/cut"), false},
        {web.Url("/velto/assets/missing"), true},  // 404
        {"http://127.0.0.1:1/velto", true},        // refused
        {"file://" + dir / "no-such-bundle", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::string dest = dir / "assetbundle";
        // The cases share one destination, so each begins by clearing it. Removing a file that
        // does not exist is not an error here.
        std::filesystem::remove(dest);
        if (c.earlierFile) {
            ASSERT_TRUE(Files::WriteAtomic(dest, "earlier bundle"));
        }
        auto r = Http::Download(c.url, dest);
        ASSERT_TRUE(Finish(r));
        EXPECT_FALSE(r->succeeded());
        // A failure shows in one of two ways: a broken or refused transfer has an error text,
        // while a 404 is a complete reply whose status alone tells.
        EXPECT_TRUE(!r->error().empty() || r->status() >= 400);
        if (c.earlierFile) {
            EXPECT_EQ(Files::ReadAll(dest), "earlier bundle");
        } else {
            EXPECT_FALSE(Files::Exists(dest));
        }
        // Counts the folder as well as checking the file, so that half-received data left under
        // another name is noticed.
        EXPECT_EQ(EntriesIn(dir.path()), c.earlierFile ? 1u : 0u);
    }
}

TEST_F(HttpDownloadTest, AFolderCanActAsTheAssetHost) {
    velto::test::TempFolder host;
    ASSERT_TRUE(Files::WriteAtomic(host / "velto", payload));
    // The slash binds more tightly than the plus, so the path is joined first and the scheme is
    // put in front of the result.
    auto r = Http::Download("file://" + host / "velto", dir / "assetbundle");
    ASSERT_TRUE(Finish(r));
    EXPECT_TRUE(r->succeeded()) << r->error();
    EXPECT_EQ(r->progress(), 1.0f);
    EXPECT_EQ(Files::ReadAll(dir / "assetbundle"), payload);
}

TEST_F(HttpDownloadTest, ADestinationThatCannotBeWrittenFailsAtOnce) {
    // The folders in this path do not exist. This URL would fail too, but not until data had been
    // fetched; being done right after the call shows that the destination is tried first.
    auto r = Http::Download(web.Url("/cut"), dir / "no/such/folder/file");
    EXPECT_TRUE(r->isDone());
    EXPECT_FALSE(r->succeeded());
    EXPECT_FALSE(r->error().empty());
}

}  // namespace
}  // namespace engine

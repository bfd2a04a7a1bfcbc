// Stored entries of a bundle are read plainly (where they lie in memory, or with one read call at
// their place in the file), their CRC taken by folding; they must read exactly as the zip library
// reads them, and a header that is not what it should be must end as the library's own refusal,
// never as other bytes.
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "delivery/AssetBundle.h"
#include "delivery/Crc32.h"
#include "delivery/ZipDirectory.h"
#include "harness/TempFolder.h"
#include "tests/delivery/BundleFiles.h"
#include "tests/support/LogCapture.h"

namespace {

std::string Noise(size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Bytes of the file that this process has resident through mappings of it.
long ResidentKilobytesOf(const std::string& path) {
    std::ifstream maps("/proc/self/smaps");
    long total = 0;
    bool ours = false;
    for (std::string line; std::getline(maps, line);) {
        if (line.find('-') < line.find(' ') && line.find(' ') != std::string::npos &&
            std::isxdigit(static_cast<unsigned char>(line[0])))
            ours = line.size() >= path.size() &&
                   line.compare(line.size() - path.size(), path.size(), path) == 0;
        else if (ours && line.rfind("Rss:", 0) == 0)
            total += std::stol(line.substr(4));
    }
    return total;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Crc32Test, MatchesZlibAcrossTheFoldingSteps) {
    std::string bytes = Noise(70000);
    for (size_t size : {0, 1, 15, 16, 63, 64, 255, 256, 257, 271, 319, 320, 383, 4096, 65543})
        for (size_t offset : {0, 1, 5}) {
            std::string_view piece = std::string_view(bytes).substr(offset, size);
            auto expected = static_cast<std::uint32_t>(
                crc32_z(0, reinterpret_cast<const Bytef*>(piece.data()), piece.size()));
            EXPECT_EQ(Crc32::Of(piece), expected) << size << " bytes from " << offset;
        }
}

// Stored and deflated entries, a local header with an extra field of its own and a comment after
// the directory: each read the same way from the file, from memory and through the library alone.
TEST(BundleReadTest, EntriesReadAsTheZipLibraryReadsThem) {
    velto::test::TempFolder folder;
    std::map<std::string, std::string> entries = {{"text/plain.txt", Noise(3000)},
                                                  {"text/packed.txt", std::string(5000, 'a')},
                                                  {"text/extra.txt", Noise(700)},
                                                  {"text/empty.txt", ""},
                                                  {"audio/ship.wav", velto::test::WavBytes(0.1)}};
    std::string path = folder / "b.zip";
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_TRUE(archive);
    for (const auto& [name, bytes] : entries) {
        zip_int64_t at = zip_file_add(archive, name.c_str(),
                                      zip_source_buffer(archive, bytes.data(), bytes.size(), 0), 0);
        ASSERT_GE(at, 0);
        auto index = static_cast<zip_uint64_t>(at);
        zip_set_file_compression(archive, index,
                                 name == "text/packed.txt" ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        if (name == "text/extra.txt")
            zip_file_extra_field_set(archive, index, 0xCAFE, ZIP_EXTRA_FIELD_NEW,
                                     reinterpret_cast<const zip_uint8_t*>("local only"), 10,
                                     ZIP_FL_LOCAL);
    }
    zip_set_archive_comment(archive, "made for a test", 15);
    ASSERT_EQ(zip_close(archive), 0);

    std::string file = ReadFile(path);
    std::vector<ZipDirectory::Entry> found = ZipDirectory::Entries(file);
    ASSERT_EQ(found.size(), entries.size()) << "a comment after the directory is allowed";

    auto bundles = {AssetBundle::LoadFromFile(path),
                    AssetBundle::LoadFromFile(path, nullptr, AssetBundle::Use::ReadThrough),
                    AssetBundle::LoadFromBytes(std::make_shared<const std::string>(file), "b")};
    velto::test::LogCapture log;
    for (auto& bundle : bundles) {
        ASSERT_TRUE(bundle);
        for (const auto& [name, bytes] : entries) {
            if (name.rfind("text/", 0) != 0) continue;
            std::string asset = name.substr(5, name.size() - 9);
            auto text = bundle->LoadTextAsset(asset);
            ASSERT_TRUE(text) << name;
            EXPECT_EQ(text->text, bytes) << name;
        }
        EXPECT_TRUE(bundle->LoadAudioClip("ship"));
        EXPECT_EQ(bundle->CheckEntries(), "");
    }
    EXPECT_TRUE(log.errors().empty()) << log.All();
}

// A bundle as large as the game's, its directory longer than the end of the file where its place
// is written: every entry reads whole and right, and none of the file stays in the process's
// memory, however much was read (a day of play reads most of the bundle).
TEST(BundleReadTest, EveryEntryOfALargeBundleReadsRightAndNoneOfTheFileStaysResident) {
    velto::test::TempFolder folder;
    std::map<std::string, std::string> entries;
    for (int i = 0; i < 900; ++i)
        entries["text/" + std::string(70, 'w') + std::to_string(i) + ".txt"] =
            Noise(8000 + static_cast<size_t>(i));
    std::string path = folder / "large.zip";
    ASSERT_TRUE(velto::test::WriteZip(path, entries, true));
    ASSERT_GT(entries.size() * (46 + 80), 0xFFFF + 22u);

    velto::test::LogCapture log;
    auto bundle = AssetBundle::LoadFromFile(path);
    ASSERT_TRUE(bundle);
    for (int pass = 0; pass < 2; ++pass) {
        size_t right = 0;
        for (const auto& [name, bytes] : entries) {
            auto text = bundle->LoadTextAsset(name.substr(5, name.size() - 9));
            right += text && text->text == bytes;
        }
        EXPECT_EQ(right, entries.size()) << "pass " << pass;
        EXPECT_EQ(ResidentKilobytesOf(path), 0) << "pass " << pass;
        bundle->Unload();
        bundle = AssetBundle::LoadFromFile(path);
        ASSERT_TRUE(bundle);
    }
    EXPECT_EQ(bundle->CheckEntries(), "");
    EXPECT_FALSE(bundle->HadReadFailure());
    EXPECT_TRUE(log.errors().empty()) << log.All();
}

// Pictures and recordings stay in memory while something holds them: asked again meanwhile, the
// bundle answers the same one; let go by everyone, they are freed and read again when asked. A
// broken one is refused with one error line however often it is asked for.
TEST(BundleReadTest, AnAssetNobodyHoldsIsFreedAndReadAgainWhenAsked) {
    velto::test::TempFolder folder;
    std::string path = folder / "held.zip";
    ASSERT_TRUE(velto::test::WriteZip(path,
                                      {{"audio/ship.wav", velto::test::WavBytes(0.1)},
                                       {"image/ship.png", velto::test::PngBytes(4, 4)},
                                       {"audio/broken.wav", "not a recording"}},
                                      true));
    auto bundle = AssetBundle::LoadFromFile(path);
    ASSERT_TRUE(bundle);
    velto::test::LogCapture log;

    auto clip = bundle->LoadAudioClip("ship");
    auto picture = bundle->LoadSprite("ship");
    ASSERT_TRUE(clip && picture);
    EXPECT_EQ(bundle->LoadAudioClip("ship"), clip) << "a held clip was read twice";
    EXPECT_EQ(bundle->LoadSprite("ship"), picture) << "a held picture was read twice";

    std::weak_ptr<engine::AudioClip> oldClip = clip;
    std::weak_ptr<engine::Sprite> oldPicture = picture;
    clip.reset();
    picture.reset();
    EXPECT_TRUE(oldClip.expired()) << "the bundle keeps a clip nobody holds";
    EXPECT_TRUE(oldPicture.expired()) << "the bundle keeps a picture nobody holds";
    auto again = bundle->LoadAudioClip("ship");
    ASSERT_TRUE(again);
    EXPECT_EQ(*again->sourceBytes, velto::test::WavBytes(0.1));
    EXPECT_TRUE(bundle->LoadSprite("ship"));

    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(bundle->LoadAudioClip("broken"));
    EXPECT_EQ(log.errors().size(), 1u) << log.All();
}

// A stored entry whose local header is damaged, or whose directory entry points past the end or
// says it runs past it: read in place it answers what the library alone answers (the library
// takes a header without its signature; it refuses the others, with a line saying which), and
// the other entries still read.
TEST(BundleReadTest, AnEntryWhoseHeaderIsOddReadsAsTheLibraryReadsIt) {
    velto::test::TempFolder folder;
    std::string body = Noise(2000);
    ASSERT_TRUE(velto::test::WriteZip(folder / "s.zip",
                                      {{"text/bad.txt", body}, {"text/good.txt", body}}, true));
    const std::string clean = ReadFile(folder / "s.zip");
    const std::string name = "text/bad.txt";
    size_t local = clean.find(name) - 30, central = clean.rfind(name) - 46;
    ASSERT_EQ(clean.compare(local, 4, "PK\x03\x04"), 0);
    ASSERT_EQ(clean.compare(central, 4, "PK\x01\x02"), 0);

    auto le32 = [](std::uint32_t v) {
        std::string out(4, '\0');
        for (size_t i = 0; i < 4; ++i)
            out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return out;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<size_t, std::string>> changes;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"a local header without its signature", {{local, "PK\x07\x08"}}, false},
        {"an offset past the end", {{central + 42, le32(0x7FFFFFF0)}}, true},
        {"data running past the end",
         {{central + 20, le32(100000)}, {central + 24, le32(100000)}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = clean;
        for (const auto& [at, with] : c.changes)
            bytes.replace(at, with.size(), with);
        std::string path = folder / "damaged.zip";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        velto::test::LogCapture log;
        auto plain = AssetBundle::LoadFromFile(path, nullptr, AssetBundle::Use::ReadThrough);
        auto bundle = AssetBundle::LoadFromFile(path);
        ASSERT_TRUE(plain && bundle);
        auto expected = plain->LoadTextAsset("bad");
        auto got = bundle->LoadTextAsset("bad");
        EXPECT_EQ(!got, c.refused);
        EXPECT_EQ(!expected, c.refused);
        if (got && expected) {
            EXPECT_EQ(got->text, expected->text);
        }
        EXPECT_EQ(bundle->HadReadFailure(), c.refused);
        EXPECT_EQ(log.Contains("[AssetBundle] cannot read text/bad"), c.refused) << log.All();
        auto good = bundle->LoadTextAsset("good");
        ASSERT_TRUE(good);
        EXPECT_EQ(good->text, body);
    }
}

}  // namespace

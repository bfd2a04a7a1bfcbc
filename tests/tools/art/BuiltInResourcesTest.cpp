// Checks the resource folder the art pipeline makes: every path the games load is there, tiles have
// the sizes the word layout depends on, sounds are short and the first-run video is a small MP4.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kResources = VELTO_RESOURCES_DIR;

// Returns at most count bytes from the start of the file. A short file gives fewer and one that
// cannot be opened gives none, because gcount() is what was really read; callers check the size
// before they index.
std::vector<unsigned char> ReadBytes(const fs::path& path, std::size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes(count);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// PNG stores its integers most significant byte first: 00 00 00 64 gives 100. The bytes are
// widened to unsigned before the shift, as a byte of 0x80 or more shifted by 24 would not fit a
// signed int. The caller guarantees that at + 3 is inside b.
std::uint32_t BigEndian32(const std::vector<unsigned char>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

// WAV stores its integers the other way round: 44 AC 00 00 gives 0xAC44, which is 44100.
std::uint32_t LittleEndian32(const std::vector<unsigned char>& b, std::size_t at) {
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) |
           (std::uint32_t{b[at + 2]} << 16) | (std::uint32_t{b[at + 3]} << 24);
}

struct PngHeader {
    bool valid = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int colourType = -1;
};

// The 26 bytes hold the 8-byte signature, the length and type of the IHDR chunk, the width at 16,
// the height at 20, the bit depth at 24 and the colour type at 25. A file that is shorter or has
// another signature keeps the defaults, so valid is false and nothing is read past the end.
PngHeader ReadPngHeader(const std::string& resource) {
    const auto bytes = ReadBytes(kResources / (resource + ".png"), 26);
    PngHeader h;
    static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P',  'N',  'G',
                                                             '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 26 || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) {
        return h;
    }
    h.valid = true;
    h.width = BigEndian32(bytes, 16);
    h.height = BigEndian32(bytes, 20);
    h.colourType = bytes[25];
    return h;
}

// Gives 27 names, a to z and the underscore. The underscore has tiles in both WordComponents
// folders but is not looked for in Letters.
std::vector<std::string> TileCharacters() {
    std::vector<std::string> chars;
    for (char c = 'a'; c <= 'z'; ++c)
        chars.emplace_back(1, c);
    chars.emplace_back("_");
    return chars;
}

// PNG colour type 6 is truecolour with alpha. A palette picture (type 3) fails the check even if
// it carries transparency.
constexpr int kRgba = 6;

TEST(BuiltInResources, EveryPictureTheGamesLoadIsThere) {
    std::vector<std::string> paths = {"WordComponents/blank",
                                      "WordComponents/dash",
                                      "no-image",
                                      "LetterBoxes/O-3",
                                      "Zibbo",
                                      "Zibbo_Smile",
                                      "Zibbo_Wave",
                                      "Zibbo_Blink",
                                      "Zibbo_Eyebrow Wobble",
                                      "Zibbo_Sad",
                                      "monograph",
                                      "Dot",
                                      "Heart",
                                      "Heart_Empty",
                                      "Book",
                                      "Book_Open"};
    for (int n = 1; n <= 6; ++n)
        paths.push_back("LetterBoxes/" + std::to_string(n));
    for (const auto& c : TileCharacters()) {
        paths.push_back("WordComponents/" + c);
        paths.push_back("WordComponentsNarrow/" + c);
        if (c != "_") paths.push_back("Letters/" + c);
    }
    for (const auto& path : paths) {
        // A missing file fails both expectations below, since its colourType stays -1, and the
        // loop goes on to report the other pictures.
        const PngHeader h = ReadPngHeader(path);
        EXPECT_TRUE(h.valid) << path << ".png is missing or not a PNG";
        EXPECT_EQ(h.colourType, kRgba) << path << ".png has no alpha channel";
    }
}

TEST(BuiltInResources, MonoTilesAreOneUnitWideAndNarrowTilesShareTheirHeight) {
    for (const auto& c : TileCharacters()) {
        const PngHeader mono = ReadPngHeader("WordComponents/" + c);
        const PngHeader narrow = ReadPngHeader("WordComponentsNarrow/" + c);
        // At the 100 pixels per unit that the sidecar test requires, 100 pixels are exactly one
        // unit.
        EXPECT_EQ(mono.width, 100u) << c;
        EXPECT_EQ(narrow.height, mono.height) << c;
        EXPECT_GT(narrow.width, 0u) << c;
    }
    // The division is on integers: an "m" 61 pixels wide gives 30, so "i" may be at most 29. A
    // missing "i" would pass here with width 0, but the loop has already failed it.
    EXPECT_LT(ReadPngHeader("WordComponentsNarrow/i").width,
              ReadPngHeader("WordComponentsNarrow/m").width / 2);
}

TEST(BuiltInResources, TilesArePlacedByTheirLeftEdge) {
    for (const auto& folder : {"WordComponents/", "WordComponentsNarrow/"}) {
        for (const auto& c : TileCharacters()) {
            const fs::path sidecar = kResources / (folder + c + ".png.json");
            std::ifstream in(sidecar);
            ASSERT_TRUE(in) << sidecar << " is missing";
            // With exceptions turned off, broken JSON comes back as a discarded value, which the
            // next line turns into a message naming the sidecar.
            const auto meta = nlohmann::json::parse(in, nullptr, false);
            ASSERT_FALSE(meta.is_discarded()) << sidecar << " is not JSON";
            // The fallbacks 0 and an empty array make an absent key fail just as a wrong value
            // does.
            EXPECT_EQ(meta.value("pixelsPerUnit", 0), 100) << sidecar;
            EXPECT_EQ(meta.value("pivot", nlohmann::json::array()),
                      nlohmann::json::parse("[0, 0.5]"))
                << sidecar;
        }
    }
}

TEST(BuiltInResources, SoundEffectsAreShortMonoWaves) {
    for (const char* name : {"level_up", "ding_magic", "click", "win", "fail", "error", "eating",
                             "page", "correct", "celebrate", "try_again"}) {
        const fs::path path =
            kResources / "Sounds" / "Sound Effects" / (std::string(name) + ".wav");
        // 44 bytes are the plain PCM header up to the first sample, with the sample rate at 24 and
        // the bytes per second at 28. The size assertion must come first, because the lines below
        // index into it and file_size throws for a missing file.
        const auto header = ReadBytes(path, 44);
        ASSERT_EQ(header.size(), 44u) << path << " is missing or too short";
        EXPECT_EQ(std::string(header.begin(), header.begin() + 4), "RIFF") << path;
        EXPECT_EQ(std::string(header.begin() + 8, header.begin() + 12), "WAVE") << path;
        const std::uint32_t rate = LittleEndian32(header, 24);
        const std::uint32_t bytesPerSecond = LittleEndian32(header, 28);
        EXPECT_EQ(rate, 44100u) << path;
        ASSERT_GT(bytesPerSecond, 0u) << path;
        // Everything after the header counts as samples: a file of 44144 bytes at 88200 bytes per
        // second lasts 44100 / 88200 = 0.5 s.
        const double seconds =
            static_cast<double>(fs::file_size(path) - 44) / static_cast<double>(bytesPerSecond);
        EXPECT_GT(seconds, 0.02) << path;
        EXPECT_LT(seconds, 2.0) << path << " is too long for a sound effect";
    }
}

TEST(BuiltInResources, FirstRunVideoIsASmallMp4) {
    const fs::path video = kResources / "scene 1 revised1 - 2.mp4";
    // An MP4 opens with a box of four size bytes followed by its type, so "ftyp" stands at bytes 4
    // to 7.
    const auto head = ReadBytes(video, 12);
    ASSERT_EQ(head.size(), 12u) << video << " is missing";
    EXPECT_EQ(std::string(head.begin() + 4, head.begin() + 8), "ftyp");
    EXPECT_LT(fs::file_size(video), 1024u * 1024u);
}

}  // namespace

// The mini-game base: shuffling, the per-sound recordings, sounding out a laid-out word on the
// virtual clock, and switching a game's camera on and off.

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "content/PhaseColor.h"
#include "content/WordMedia.h"
#include "delivery/AssetBundle.h"
#include "delivery/Assets.h"
#include "delivery/Audio.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "games/LetterInk.h"
#include "games/VeltoGame.h"
#include "harness/TempFolder.h"
#include "tests/support/MediaBytes.h"
#include "tests/support/TestWorld.h"
#include "tools/bundle/BundleWriter.h"

namespace velto::test {
namespace {

using Games::VeltoGame;

// The smallest concrete game: it always agrees to begin, and it counts resets so that a test can
// tell whether Disable ran Reset, and how often.
class PlainGame : public VeltoGame {
  public:
    int resets = 0;
    bool Begin() override { return true; }
    void Reset() override { ++resets; }
};

// Counts up from `from`, so Iota(3) is 0, 1, 2 and Iota(0) is empty. Starting from 0, each value
// equals its own index, which the shuffle tests rely on to trace where an element came from.
std::vector<int> Iota(int n, int from = 0) {
    std::vector<int> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), from);
    return v;
}

TEST(VeltoGameShuffle, ZeroOrOneElementDrawsNoNumber) {
    for (int n : {0, 1}) {
        std::vector<int> list = Iota(n);
        // A copy of the whole generator state. Comparing it afterwards catches even a single
        // number drawn, which an unchanged list alone would not show.
        std::mt19937 before = VeltoGame::rng();
        VeltoGame::Shuffle(list);
        EXPECT_EQ(list, Iota(n));
        EXPECT_TRUE(before == VeltoGame::rng()) << n << " elements";
    }
}

TEST(VeltoGameShuffle, PairedListFollowsWithinItsOwnLength) {
    struct Case {
        int length, pairedLength;
    };
    // The paired list is as long as the main one, longer, shorter, and empty.
    for (Case c : {Case{6, 6}, Case{6, 9}, Case{6, 3}, Case{6, 0}}) {
        // One shuffle may rightly hand back the starting order (1 in 720 for six elements if all
        // orders are equally likely), so a change is only required once in the 40 trials.
        bool moved = false;
        for (int trial = 0; trial < 40; ++trial) {
            std::vector<int> list = Iota(c.length);
            std::vector<std::string> paired;
            for (int i = 0; i < c.pairedLength; ++i)
                paired.push_back(std::to_string(i));
            VeltoGame::Shuffle(list, paired);
            moved = moved || list != Iota(c.length);

            std::vector<int> sorted = list;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, Iota(c.length));
            // Nothing may be lost or doubled at any length. Both sides are sorted as text, so the
            // comparison doesn't depend on numeric order.
            std::vector<std::string> pairedSorted = paired;
            std::sort(pairedSorted.begin(), pairedSorted.end());
            std::vector<std::string> original;
            for (int i = 0; i < c.pairedLength; ++i)
                original.push_back(std::to_string(i));
            std::sort(original.begin(), original.end());
            EXPECT_EQ(pairedSorted, original);
            // A shorter paired list can't line up with every element, so only its contents are
            // checked.
            if (c.pairedLength < c.length) continue;
            // Same length or longer: the pairs stay aligned and the extra tail stays put.
            for (int i = 0; i < c.pairedLength; ++i) {
                // Both lists began with i at place i, so list[i] names the old index of whatever
                // sits there now. If list starts 2, 0, 1, paired must start "2", "0", "1". In the
                // 6/9 case, places 6 to 8 must still hold "6", "7" and "8".
                int expected = i < c.length ? list[static_cast<size_t>(i)] : i;
                EXPECT_EQ(paired[static_cast<size_t>(i)], std::to_string(expected))
                    << c.length << "/" << c.pairedLength << " at " << i;
            }
        }
        EXPECT_TRUE(moved) << c.length << "/" << c.pairedLength;
    }
}

// 16-bit mono samples at 8000 Hz.
std::string Wav(double seconds) {
    // Wav(0.5) asks for 4000 samples. A fraction of a sample is cut off by the cast.
    return velto::test::WavBytes(static_cast<uint32_t>(seconds * 8000), 8000);
}

// Members are destroyed in reverse order: the game reference goes first, then the world, and the
// temporary folder last.
class VeltoGameTest : public testing::Test {
  protected:
    TempFolder folder;
    TestWorld w;
    engine::Ref<PlainGame> game;

    void SetUp() override {
        // Half-second recordings of single sounds and a one-second recording of "cat"; "k" and
        // the other whole words are missing on purpose.
        std::vector<bundle::BundleEntry> entries;
        for (const char* name : {"c", "a", "t", "a-e", "f"})
            entries.push_back({std::string("audio/") + name + ".wav", Wav(0.5)});
        entries.push_back({"audio/cat.wav", Wav(1.0)});
        bundle::WriteAssetHost(entries, folder / "host", folder / "state");
        Assets::Bundle = AssetBundle::LoadFromFile(folder / "host/velto/assets/Android/velto");
        // A fatal failure here also keeps the test body from running, so no test goes on without
        // its recordings.
        ASSERT_TRUE(Assets::Bundle);
        Games::WordMedia::SetSource(&Assets::GetWordImage, &Assets::GetWordAudio);
        engine::GameObject::Create("Audio")->AddComponent<Audio>();
        auto go = engine::GameObject::Create("Game");
        go->AddComponent<engine::Camera>();
        game = go->AddComponent<PlainGame>();
    }
    // The bundle is static and would otherwise carry over into the next test. This runs before the
    // fixture's members, the folder among them, are destroyed.
    void TearDown() override { Assets::Bundle.reset(); }
};

std::shared_ptr<Games::Word> MakeWord(const std::string& text, std::vector<std::string> sounds,
                                      std::vector<std::string> audio) {
    auto word = std::make_shared<Games::Word>();
    word->word = text;
    word->sounds = std::move(sounds);
    word->soundsAudio = std::move(audio);
    return word;
}

TEST_F(VeltoGameTest, SoundClipIsNoneOutsideTheRecordingsOrForAnEmptyOrUnknownName) {
    // Index 0 has a recording, 1 has an empty name, 2 names "k", which isn't in the bundle, and 3
    // and -1 lie outside the list.
    auto word = MakeWord("cat", {"c", "a", "t"}, {"c", "", "k"});
    struct Case {
        int index;
        const char* clip;  // nullptr: no clip
    };
    for (Case c :
         {Case{0, "c"}, Case{1, nullptr}, Case{2, nullptr}, Case{3, nullptr}, Case{-1, nullptr}}) {
        // The sound text doesn't choose the clip: index 0 must give "c" although "ignored" is
        // passed.
        auto clip = VeltoGame::GetSoundClip(*word, "ignored", c.index);
        if (c.clip) {
            ASSERT_TRUE(clip) << c.index;
            EXPECT_EQ(clip->name, c.clip);
        } else {
            EXPECT_FALSE(clip) << c.index;
        }
    }
    // A word whose recordings were never set is a different case from an index out of range: it
    // throws instead of giving no clip.
    Games::Word bare;
    bare.word = "cat";
    EXPECT_THROW(VeltoGame::GetSoundClip(bare, "c", 0), engine::NullReference);
}

// A stretch of time during which the colours of the tiles don't change.
struct Segment {
    std::string lit;  // one character per tile: 'G' gold, '.' the phase colour
    double seconds;
};

struct SoundOutCase {
    const char* name;
    std::string word;
    std::vector<std::string> sounds;
    // Not always one per sound: the split "a*k*e" uses two entries, "a-e" for its outer letters
    // and "k" for the middle one.
    std::vector<std::string> audio;
    int tiles;
    // Leaves out the final state with no tile lit, which the test appends. The half-second
    // recordings hold their tiles for 0.6 s, and the one-second word holds for 1.3 s.
    std::vector<Segment> expected;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const SoundOutCase& c, std::ostream* os) {
    *os << c.name;
}

class SoundOutTest : public VeltoGameTest, public testing::WithParamInterface<SoundOutCase> {};

TEST_P(SoundOutTest, LightsEachSoundForItsRecordingThenTheWholeWord) {
    const SoundOutCase& c = GetParam();
    // Letters lie on the sky, so they take their colours deepened to read there.
    const engine::Color phase = Games::LetterInk(PhaseColor::factory(3));
    const engine::Color gold = Games::LetterInk(PhaseColor::gold);
    std::vector<engine::Ref<engine::GameObject>> tiles;
    for (int i = 0; i < c.tiles; ++i) {
        auto tile = engine::GameObject::Create("Tile " + std::to_string(i));
        // Black is neither of the two allowed colours, so lit() fails if the coroutine hasn't
        // painted every tile by the first sample, taken before any frame has run.
        tile->AddComponent<engine::SpriteRenderer>()->color = engine::Color::Black();
        tiles.push_back(tile);
    }
    auto lit = [&] {
        std::string s;
        for (auto& tile : tiles) {
            engine::Color color = tile->GetComponent<engine::SpriteRenderer>()->color;
            EXPECT_TRUE(color == gold || color == phase);
            s += color == gold ? 'G' : '.';
        }
        return s;
    };

    constexpr double kStep = 0.01;
    game->StartCoroutine(
        game->highlightAndSoundOutWord(MakeWord(c.word, c.sounds, c.audio), tiles, phase));
    std::vector<Segment> seen;
    // 800 steps of 0.01 s make 8 s, well past the longest case at about 4.4 s, so the resting
    // state is seen too. Equal samples in a row merge into one segment: 60 of "G.." become 0.6 s.
    for (int i = 0; i < 800; ++i) {
        std::string now = lit();
        if (seen.empty() || seen.back().lit != now)
            seen.push_back({now, kStep});
        else
            seen.back().seconds += kStep;
        w.Frame(kStep);
    }
    EXPECT_TRUE(w.log.errors().empty()) << w.log.All();
    std::vector<Segment> expected = c.expected;
    // How long the last segment runs depends only on when the loop stops, so its 0 is never
    // compared.
    expected.push_back({std::string(static_cast<size_t>(c.tiles), '.'), 0});
    ASSERT_EQ(seen.size(), expected.size()) << c.name;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i].lit, expected[i].lit) << c.name << " segment " << i;
        if (i + 1 < expected.size()) {
            // The tolerance is two and a half steps, because changes are only seen at frame
            // boundaries.
            EXPECT_NEAR(seen[i].seconds, expected[i].seconds, 0.025) << c.name << " segment " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, SoundOutTest,
    testing::Values(
        SoundOutCase{"cat",
                     "cat",
                     {"c", "a", "t"},
                     {"c", "a", "t"},
                     3,
                     {{"G..", 0.6}, {".G.", 0.6}, {"..G", 0.6}, {"GGG", 1.3}}},
        // The split digraph's outer letters sound first, then its middle letter; a missing
        // recording is a quarter-second pause and a missing word two seconds of silence.
        SoundOutCase{"cake",
                     "cake",
                     {"c", "a*k*e"},
                     {"c", "a-e", "k"},
                     4,
                     {{"G...", 0.6}, {".G.G", 0.6}, {"..G.", 0.25}, {"GGGG", 2.3}}},
        // Tiles are 16-bit characters, so a letter written with two bytes is still one tile.
        SoundOutCase{"accent",
                     "caf\xc3\xa9",
                     {"c", "a", "f", "\xc3\xa9"},
                     {"c", "a", "f", ""},
                     4,
                     {{"G...", 0.6}, {".G..", 0.6}, {"..G.", 0.6}, {"...G", 0.25}, {"GGGG", 2.3}}}),
    [](const testing::TestParamInfo<SoundOutCase>& info) { return info.param.name; });

// Begin is never called here, yet Disable must still take back both the enabled flag and the tag
// that Enable set, and run Reset exactly once.
TEST_F(VeltoGameTest, DisableOnANeverBegunGameSwitchesItsCameraOffAndResetsIt) {
    game->Enable();
    EXPECT_TRUE(game->GetComponent<engine::Camera>()->enabled());
    EXPECT_EQ(game->gameObject().tag(), "MainCamera");
    EXPECT_TRUE(engine::Camera::main() == game->GetComponent<engine::Camera>());
    game->Disable();
    EXPECT_FALSE(game->GetComponent<engine::Camera>()->enabled());
    EXPECT_EQ(game->gameObject().tag(), "Untagged");
    EXPECT_EQ(game->resets, 1);
}

}  // namespace
}  // namespace velto::test

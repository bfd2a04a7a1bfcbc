// How letters work in the "Game" scene on the virtual clock, played through the pointer.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "content/PhaseColor.h"
#include "delivery/AssetBundle.h"
#include "delivery/Assets.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "games/DragAndDropBehaviour.h"
#include "games/LetterInk.h"
#include "games/howletterswork/DraggableSound.h"
#include "games/howletterswork/HowLettersWorkGame.h"
#include "games/howletterswork/HowLettersWorkScene.h"
#include "tests/games/findthesound/GameSceneFixture.h"
#include "tests/support/MediaBytes.h"
#include "tools/bundle/BundleWriter.h"

namespace velto::test {
namespace {

using Games::HowLettersWork::DraggableSound;
using Games::HowLettersWork::HowLettersWorkGame;
using Meta = std::map<std::string, std::string>;

// Words are listed by phase, then by spelling key. In "a*k*e" the stars mark a split sound around
// an inner letter, so cake yields the three tiles c, a_e and k, in line with its three recordings.
const char* kWords = R"({"stages": {
  "3": {"t": {"word": [{"word": "cat", "sounds": "c,a,t",
                        "sounds_audio": ["sound-c", "sound-a", "sound-t"]}]},
        "ai": {"word": [{"word": "train", "sounds": "t,r,ai,n"}]},
        "oo": {"word": [{"word": "balloon", "sounds": "b,a,ll,oo,n"}]}},
  "5": {"a?e": {"word": [{"word": "cake", "sounds": "c,a*k*e",
                          "sounds_audio": ["sound-c", "sound-a_e", "sound-k"]}]}}
}})";

// The unplaced letters' grey, deepened to read on the sky.
const engine::Color kGrey = Games::LetterInk({0.75f, 0.75f, 0.75f, 1});

// Adds what a build-the-word game needs: finding tiles by spelling, aiming at letters by index and
// asking whether a letter is filled. Letter indexes count from 0, so in "cake" a is 1, k is 2 and
// e is 3.
class HowLettersWorkTest : public GameSceneFixture {
  protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        // Replaces the word list after the common set-up and before a test opens the scene, so
        // each test gets these few known words.
        UseWordList(kWords);
        SetMiniGameBuilder(Controller::Game::HowLettersWork,
                           [](const engine::Ref<engine::GameObject>& go) {
                               return engine::Ref<Games::VeltoGame>(
                                   Games::HowLettersWork::BuildHowLettersWorkGame(go));
                           });
    }
    void TearDown() override {
        // The bundle is a static, so without this the recordings loaded by one test would still be
        // there for the next.
        Assets::Bundle.reset();
        GameSceneFixture::TearDown();
    }

    engine::Ref<HowLettersWorkGame> Game() const {
        return controller->HowLettersWorkGame.As<HowLettersWorkGame>();
    }
    void OpenGame(int phase, const std::string& key) {
        Open(phase, key);
        // The controller skips the game when it has no word for it; the assertion catches that
        // here instead of in a later helper.
        Play(Controller::Game::HowLettersWork);
        ASSERT_EQ(controller->Session->ActiveGame->Name, "HowLettersWork");
    }
    // The tile showing this spelling, still in play.
    engine::Ref<DraggableSound> Tile(const std::string& spelling) const {
        // A placed tile is no longer active, so a null result is how the tests see that a spelling
        // has left play.
        for (auto& tile : Game()->Slots())
            if (tile->gameObject().activeSelf() && tile->word() && tile->word()->word == spelling)
                return tile;
        return nullptr;
    }
    int TilesInPlay() const {
        int n = 0;
        // The whole condition is evaluated before the `?`, so a slot counts only if it is active
        // and has a word. Spare slots are left out.
        for (auto& tile : Game()->Slots())
            n += tile->gameObject().activeSelf() && tile->word() ? 1 : 0;
        return n;
    }
    engine::Ref<engine::SpriteRenderer> Letter(size_t i) const {
        return Game()->wordLetters.at(i)->GetComponent<engine::SpriteRenderer>();
    }
    bool Placed(size_t i) const {
        // A letter without a box collider counts as filled: it loses the collider when its tile is
        // placed, so no other tile can cover it again.
        return !Game()->wordLetters.at(i)->GetComponent<engine::BoxCollider2D>();
    }
    // The middle of the word's letters from `first` to `last`.
    engine::Vector3 Over(size_t first, size_t last) const {
        // Uses the outer edges rather than the letter positions because letters differ in width.
        // Only x is averaged; y and z come from the first letter.
        float left = Letter(first)->bounds().min().x;
        float right = Letter(last)->bounds().max().x;
        engine::Vector3 p = Game()->wordLetters.at(first)->transform().position();
        return {(left + right) / 2, p.y, p.z};
    }
    // Halfway between the end of one letter and the start of the next.
    engine::Vector3 Between(size_t i) const {
        // If letter i ends at 1.0 and the next begins at 1.2, this aims at 1.1, where a tile
        // covers part of both. There must be a letter after `i`.
        float gap = (Letter(i)->bounds().max().x + Letter(i + 1)->bounds().min().x) / 2;
        engine::Vector3 p = Game()->wordLetters.at(i)->transform().position();
        return {gap, p.y, p.z};
    }
    // Picks the tile up, carries it to `to`, holds it there for a few frames and lets go.
    void Drop(const engine::Ref<DraggableSound>& tile, engine::Vector3 to) {
        // Stops the drop for a spelling that is not in play, before the null tile is used.
        ASSERT_TRUE(tile);
        engine::Vector3 from = tile->transform().position();
        pointer.Down(from);
        for (int i = 1; i <= 8; ++i)
            pointer.MoveTo(from + (to - from) * (static_cast<float>(i) / 8));
        // The tile rests over its target for some frames, so what it covers is settled before the
        // release decides the drop.
        tw.Frames(3);
        pointer.Up(to);
    }
    engine::Vector2 ColliderSize(const engine::Ref<DraggableSound>& tile) const {
        return tile->GetComponent<engine::BoxCollider2D>()->size;
    }
    int Failures() const {
        int n = 0;
        for (auto& a : Attempts())
            n += a->Success ? 0 : 1;
        return n;
    }
};

// One word built in a given order. The drops must name each of its tiles once, because their
// number is also the expected count of tiles, successes and clicks.
struct BuildCase {
    const char* name;
    int phase;
    const char* key;
    // Each drop: the tile's spelling and the letters it is dropped over.
    std::vector<std::tuple<std::string, size_t, size_t>> drops;
};

void PrintTo(const BuildCase& c, std::ostream* out) {
    *out << c.name;
}

class HowLettersWorkBuildTest : public HowLettersWorkTest,
                                public testing::WithParamInterface<BuildCase> {};

TEST_P(HowLettersWorkBuildTest, EveryRightDropPlacesItsTileAndTheLastWinsOnce) {
    const BuildCase& c = GetParam();
    OpenGame(c.phase, c.key);
    const engine::Color phase = Games::LetterInk(PhaseColor::factory(c.phase));
    // No tile is without a purpose at the start: cat and cake both give exactly three.
    ASSERT_EQ(TilesInPlay(), static_cast<int>(c.drops.size()));
    for (auto& [spelling, first, last] : c.drops) {
        Drop(Tile(spelling), Over(first, last));
        EXPECT_FALSE(Tile(spelling)) << spelling << " is still in play";
        // Only the outer letters are checked. For a_e over 1 to 3 these are a and e, so the k
        // between them may still be waiting for its own tile.
        EXPECT_TRUE(Letter(first)->color == phase) << spelling;
        EXPECT_TRUE(Letter(last)->color == phase) << spelling;
        EXPECT_TRUE(Placed(first) && Placed(last)) << spelling;
    }
    EXPECT_EQ(TilesInPlay(), 0);
    EXPECT_EQ(Game()->successes, static_cast<int>(c.drops.size()));
    // The right drops themselves are not answers; the finished word is one.
    EXPECT_TRUE(Attempts().empty());
    // The last drop does not finish the game at once, so the clock runs until the controller has
    // counted it.
    ASSERT_TRUE(tw.RunUntil([&] { return controller->CompleteGames == 1; }, 30));
    ASSERT_GE(controller->Session->Games.size(), 2u);
    // The session's second entry is the game just played; its name is checked before its attempts
    // are read.
    ASSERT_EQ(controller->Session->Games[1]->Name, "HowLettersWork");
    auto& attempts = controller->Session->Games[1]->Attempts;
    // A whole word gives one successful attempt with no metadata, however many tiles it took.
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_TRUE(attempts[0]->Success);
    EXPECT_EQ(attempts[0]->MetaData, Meta{});
    EXPECT_EQ(Heard("click"), static_cast<int>(c.drops.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Words, HowLettersWorkBuildTest,
    testing::Values(BuildCase{"cat", 3, "t", {{"c", 0, 0}, {"a", 1, 1}, {"t", 2, 2}}},
                    // a_e over a, k and e leaves k for its own tile.
                    BuildCase{
                        "cake_split_first", 5, "a?e", {{"a_e", 1, 3}, {"k", 2, 2}, {"c", 0, 0}}},
                    // With k placed, a_e covers only a and e.
                    BuildCase{"cake_k_first", 5, "a?e", {{"k", 2, 2}, {"a_e", 1, 3}, {"c", 0, 0}}}),
    [](const testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.name); });

TEST_F(HowLettersWorkTest, TheSplitTileLeavesItsInnerLetterUncolouredAndInPlay) {
    OpenGame(5, "a?e");
    // The tile covers a, k and e together, but only the two letters of its own sound may be taken.
    Drop(Tile("a_e"), Over(1, 3));
    const engine::Color phase = Games::LetterInk(PhaseColor::factory(5));
    EXPECT_TRUE(Letter(1)->color == phase);
    EXPECT_TRUE(Letter(3)->color == phase);
    EXPECT_TRUE(Letter(2)->color == kGrey);
    // The k must keep its collider, or its own tile could no longer be dropped on it.
    EXPECT_FALSE(Placed(2));
}

struct WrongCase {
    const char* name;
    int phase;
    const char* key;
    const char* spelling;
    // Over letters first..last, or between letter `first` and the next when `between`.
    size_t first, last;
    bool between;
    // The word's letters the tile lay on, as the wrong answer records them.
    const char* covered;
};

void PrintTo(const WrongCase& c, std::ostream* out) {
    *out << c.name;
}

class HowLettersWorkWrongTest : public HowLettersWorkTest,
                                public testing::WithParamInterface<WrongCase> {};

TEST_P(HowLettersWorkWrongTest, GlidesBackVisiblyAndCostsALifeASecondLater) {
    const WrongCase& c = GetParam();
    OpenGame(c.phase, c.key);
    auto tile = Tile(c.spelling);
    engine::Vector3 home = tile->transform().position();
    Drop(tile, c.between ? Between(c.first) : Over(c.first, c.last));

    ASSERT_EQ(Attempts().size(), 1u);
    EXPECT_FALSE(Attempts()[0]->Success);
    ASSERT_TRUE(Game()->CurrentWord());
    EXPECT_EQ(Attempts()[0]->MetaData, (Meta{{"word", Game()->CurrentWord()->word},
                                             {"asked", c.spelling},
                                             {"chosen", c.covered}}));
    EXPECT_EQ(Heard("fail"), 1);
    EXPECT_EQ(ColliderSize(tile), engine::Vector2(2, 2));
    EXPECT_FALSE(Placed(c.first));
    // A child sees the tile travel home rather than jump there.
    tw.Frames(3);
    EXPECT_GT(engine::Vector3::Distance(tile->transform().position(), home), 1.0f);
    tw.RunFor(0.8);
    EXPECT_EQ(controller->Lives, 3);
    tw.RunFor(0.2);
    EXPECT_EQ(controller->Lives, 2);
    EXPECT_TRUE(tile->transform().position() == home);
    EXPECT_TRUE(Tile(c.spelling));
}

INSTANTIATE_TEST_SUITE_P(
    Drops, HowLettersWorkWrongTest,
    testing::Values(WrongCase{"other_letter", 3, "t", "t", 1, 1, false, "a"},
                    // The right letter and one more: the covered text is longer than the tile's.
                    WrongCase{"its_letter_plus_the_next", 3, "t", "c", 0, 0, true, "ca"},
                    // Held, a split tile is as wide as its letters: over a and k it lies on all of
                    // "cake".
                    WrongCase{"split_over_a_and_k", 5, "a?e", "a_e", 1, 2, false, "cake"}),
    [](const testing::TestParamInfo<WrongCase>& info) { return std::string(info.param.name); });

TEST_F(HowLettersWorkTest, ADropOverNoLetterOnlyGlidesBack) {
    OpenGame(3, "t");
    auto tile = Tile("a");
    engine::Vector3 home = tile->transform().position();
    // Low down, under every letter of the word (a held tile is four units tall).
    Drop(tile, {home.x, -8.5f, home.z});
    // Twice the wait after a wrong drop, so a life lost late would still show up here.
    tw.RunFor(2);
    EXPECT_TRUE(Attempts().empty());
    EXPECT_EQ(controller->Lives, 3);
    EXPECT_EQ(Heard("fail"), 0);
    EXPECT_TRUE(tile->transform().position() == home);
    EXPECT_EQ(ColliderSize(tile), engine::Vector2(2, 2));
}

TEST_F(HowLettersWorkTest, AHeldTileIsNarrowedToItsLettersAndLightsWhatItCovers) {
    OpenGame(3, "t");
    auto tile = Tile("a");
    engine::Vector3 from = tile->transform().position();
    pointer.Down(from);
    // The expected width is the sum of the tile's letter widths times `kColliderFactor`; the
    // height stays 2. A narrower tile touches fewer neighbouring letters while it is carried.
    float letters = 0;
    for (auto& letter : tile->Letters)
        letters += letter->GetComponent<engine::SpriteRenderer>()->bounds().size().x;
    EXPECT_FLOAT_EQ(ColliderSize(tile).x, letters * DraggableSound::kColliderFactor);
    EXPECT_FLOAT_EQ(ColliderSize(tile).y, 2);

    for (int i = 1; i <= 8; ++i)
        pointer.MoveTo(from + (Over(1, 1) - from) * (static_cast<float>(i) / 8));
    tw.Frames(2);
    // Covering alone already shows the phase colour, before any release, while the letter beside
    // it keeps its starting grey.
    EXPECT_TRUE(Letter(1)->color == Games::LetterInk(PhaseColor::factory(3)));
    EXPECT_TRUE(Letter(0)->color == kGrey);
    // Four units up is clear of the letters. The letter that was covered then turns to the ink of
    // `PhaseColor::gray`, which is written separately from the `kGrey` of a letter not yet
    // touched.
    pointer.MoveTo(Over(1, 1) + engine::Vector3(0, 4, 0));
    tw.Frames(2);
    EXPECT_TRUE(Letter(1)->color == Games::LetterInk(PhaseColor::gray));
    pointer.Up(Over(1, 1) + engine::Vector3(0, 4, 0));
    EXPECT_EQ(ColliderSize(tile), engine::Vector2(2, 2));
    // Letting go away from the word is no answer, so nothing is recorded.
    EXPECT_TRUE(Attempts().empty());
}

TEST_F(HowLettersWorkTest, TouchingATilePlaysItsSound) {
    // Writes a bundle with a single recording, for a_e, so the same game has one tile with a sound
    // and one without.
    bundle::WriteAssetHost({{"audio/sound-a_e.wav", WavBytes(4000, 8000)}}, data.path() + "/host",
                           data.path() + "/state");
    // Loaded before the game opens, so the recording is there by the time a tile is touched.
    Assets::Bundle = AssetBundle::LoadFromFile(data.path() + "/host/velto/assets/Android/velto");
    ASSERT_TRUE(Assets::Bundle);
    OpenGame(5, "a?e");
    // Both counts start here, so anything played while the game was opening is left out.
    double before = engine::Time::timeAsDouble();
    pointer.Tap(Tile("a_e")->transform().position());
    EXPECT_EQ(Heard("sound-a_e", before), 1);
    // A tile whose recording the bundle lacks plays nothing.
    pointer.Tap(Tile("k")->transform().position());
    EXPECT_EQ(Heard("sound-k", before), 0);
}

TEST_F(HowLettersWorkTest, ALaterRoundInTheSameSceneHasEveryTileBack) {
    OpenGame(3, "t");
    Drop(Tile("c"), Over(0, 0));
    Drop(Tile("a"), Over(1, 1));
    auto t = Tile("t");
    // Read before the drop, because the tile moves away from its place during it.
    engine::Vector3 home = t->transform().position();
    Drop(t, Over(2, 2));
    ASSERT_TRUE(tw.RunUntil([&] { return controller->CompleteGames == 1; }, 30));

    Play(Controller::Game::HowLettersWork);
    // The number of slots has to stay the same: a second round reuses the tiles rather than adding
    // more beside them.
    EXPECT_EQ(Game()->Slots().size(), static_cast<size_t>(Games::HowLettersWork::kTileSlots));
    EXPECT_EQ(TilesInPlay(), 3);
    EXPECT_EQ(Game()->successes, 0);
    for (const char* spelling : {"c", "a", "t"})
        ASSERT_TRUE(Tile(spelling)) << spelling;
    // Any tile may be at that place, not only t, since the spellings need not land in the same
    // slots in the next round.
    bool someoneHome = false;
    for (auto& tile : Game()->Slots())
        someoneHome |= tile->transform().position() == home;
    EXPECT_TRUE(someoneHome);
}

TEST_F(HowLettersWorkTest, NoWordToBuildSkipsTheGame) {
    // balloon has seven letters: the controller hands the game no word.
    Open(3, "oo");
    Play(Controller::Game::HowLettersWork);
    // The log line shows why hangmanlike silence is not enough here: the game has to be skipped by
    // decision, and another one has to be active afterwards.
    EXPECT_TRUE(tw.log.Contains("Skipping how letters work game"));
    EXPECT_NE(controller->Session->ActiveGame->Name, "HowLettersWork");
}

TEST_F(HowLettersWorkTest, TheSceneHasATileForEverySoundOfTheLongestSampleWordAndOneMore) {
    std::ifstream file(VELTO_SAMPLE_WORDLIST);
    ASSERT_TRUE(file) << VELTO_SAMPLE_WORDLIST;
    std::stringstream text;
    text << file.rdbuf();
    auto parsed = engine::JsonNode::Parse(text.str());
    ASSERT_EQ(parsed.kind, engine::JsonParseResult::Value);
    size_t longest = 0;
    // Goes through every phase and key of the sample list but reads only its "word" lists, not any
    // others beside them.
    for (auto& [phase, sounds] : parsed.node["stages"].Members())
        for (auto& [key, lists] : sounds.Members())
            for (auto& word : Games::Word::GetWords(lists["word"])) {
                auto parent = engine::GameObject::Create("Layout");
                // Laying the word out is what fills `Sounds`, so it has to come before the size is
                // read.
                word->FillTransform(parent, engine::Color::White(), false, true);
                longest = std::max(longest, word->Sounds.size());
                // Destroyed at once, so the letters of one word do not pile up in the world for
                // the whole list.
                engine::DestroyImmediate(parent);
            }
    // Without this an empty list would leave `longest` at 0 and the check below would compare the
    // slots with 1.
    ASSERT_GT(longest, 0u);
    // Opened with the three-sound word cat on purpose of the count: slots are expected to depend
    // on the longest sample word, not on the word in play. A longest word of 6 sounds needs 7
    // slots.
    OpenGame(3, "t");
    EXPECT_EQ(Game()->Slots().size(), longest + 1);
}

}  // namespace
}  // namespace velto::test

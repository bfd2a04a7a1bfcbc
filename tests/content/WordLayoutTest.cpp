#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/Word.h"
#include "content/WordMedia.h"
#include "engine/core/Errors.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "harness/TempFolder.h"
#include "tests/support/MediaBytes.h"
#include "tests/support/TestWorld.h"

namespace Games {
namespace {

// Only the header is read for the size, so a signature and an IHDR chunk make a usable sprite.
void WritePngHeader(const std::string& path, int width, int height) {
    // An output stream does not create missing folders, so they have to exist first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode keeps the bytes as they are; text mode would change line-end bytes on some
    // platforms.
    std::ofstream(path, std::ios::binary)
        << velto::test::PngBytes(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

class WordLayoutTest : public testing::Test {
  protected:
    void SetUp() override {
        // At 100 pixels to the unit these pictures are one unit wide. With the default spacing of
        // 0.1, one tile step is 1.1.
        for (char c = 'a'; c <= 'z'; ++c) {
            std::string name(1, c);
            WritePngHeader(resources / ("WordComponents/" + name + ".png"), 100, 100);
        }
        // Narrow tiles: "i" 0.4 units wide, "m" 1.2, the rest 0.6; "q" has no picture.
        for (char c = 'a'; c <= 'z'; ++c) {
            if (c == 'q') continue;
            int width = c == 'i' ? 40 : c == 'm' ? 120 : 60;
            WritePngHeader(resources / ("WordComponentsNarrow/" + std::string(1, c) + ".png"),
                           width, 100);
        }
        WritePngHeader(resources / "no-image.png", 256, 256);
        engine::Resources::SetRoot(resources.path());
        // Cleared after the root has changed, so that sprites loaded from an earlier test's folder
        // are not reused.
        engine::Resources::ClearCache();
        parent = engine::GameObject::Create("Row");
    }
    void TearDown() override {
        engine::Resources::ClearCache();
        // A test may install lookups that capture its local variables by reference. Those
        // variables are gone by now, so the lookups must not stay in place for the next test.
        WordMedia::SetSource(nullptr, nullptr);
    }

    // The word has to live in a shared_ptr, since its sounds keep a back reference to it that is
    // followed with lock().
    static WordPtr Make(std::vector<std::string> sounds, std::string text = "word") {
        auto w = std::make_shared<Word>();
        w->sounds = std::move(sounds);
        w->word = std::move(text);
        return w;
    }
    static std::vector<float> Xs(const std::vector<engine::Ref<engine::GameObject>>& tiles) {
        std::vector<float> xs;
        for (auto& t : tiles)
            xs.push_back(t->transform().localPosition().x);
        return xs;
    }
    // Writes the layout as text, such as "b:b k:k a_e:ae s:s": the name of a sound, a colon, then
    // the names of its tiles. The tiles of one sound need not be neighbours in the row.
    static std::string Names(const Word& word) {
        std::string out;
        for (auto& s : word.Sounds) {
            out += (out.empty() ? "" : " ") + s->sound + ":";
            for (auto& l : s->Letters)
                out += l->gameObject->name();
        }
        return out;
    }

    // Members are destroyed in reverse order: the parent reference goes first, then the world, and
    // the folder last.
    velto::test::TempFolder resources;
    velto::test::TestWorld world;
    engine::Ref<engine::GameObject> parent;
};

TEST_F(WordLayoutTest, ThreeMonoTilesAreCentred) {
    auto word = Make({"m", "a", "t"});
    engine::Color red{1, 0, 0, 1};
    auto tiles = word->FillTransform(parent, red, true);
    ASSERT_EQ(tiles.size(), 3u);
    // Three steps of 1.1 make 3.3, with the gap after the last tile included, so the row starts at
    // -1.65 and goes on at -0.55 and 0.55.
    std::vector<float> expected{-1.65f, -0.55f, 0.55f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(Xs(tiles)[i], expected[i], 1e-5) << i;
        auto r = tiles[i]->GetComponent<engine::SpriteRenderer>();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->color, red);
        EXPECT_EQ(r->sortingOrder, 50);
        ASSERT_TRUE(r->sprite);
        EXPECT_EQ(r->sprite->width, 100);
        EXPECT_EQ(tiles[i]->transform().localScale(), engine::Vector3(1, 1, 1));
        EXPECT_EQ(tiles[i]->transform().parentPtr(), &parent->transform());
    }
    EXPECT_EQ(tiles[0]->name(), "m");
}

TEST_F(WordLayoutTest, SoundsAndTilesOfEachEntryKind) {
    struct Row {
        std::vector<std::string> sounds;
        bool invert;
        std::string expected;  // sound:tiles in Sounds order
    };
    // The entry a*k*e stands for two sounds: a_e, which owns the tiles a and e, and the k between
    // them. The flag swaps these two in Sounds. The shorter entry s*h stays one sound, and its
    // star gets no tile.
    const Row rows[] = {
        {{"m", "a"}, false, "m:m a:a"},
        {{"sh", "i", "p"}, false, "sh:sh i:i p:p"},
        {{"c", "a*k*e"}, false, "c:c k:k a_e:ae"},
        {{"c", "a*k*e"}, true, "c:c a_e:ae k:k"},
        {{"b", "a*k*e", "s"}, false, "b:b k:k a_e:ae s:s"},
        {{"b", "a*k*e", "s"}, true, "b:b a_e:ae k:k s:s"},
        {{"s*h"}, false, "s*h:sh"},
    };
    for (const Row& row : rows) {
        auto word = Make(row.sounds);
        auto tiles = word->FillTransform(parent, engine::Color::White(), true, row.invert);
        EXPECT_EQ(Names(*word), row.expected) << row.expected;
        for (auto& s : word->Sounds) {
            // From a tile, Sound and then Word must lead back to this same word.
            EXPECT_EQ(s->Word.lock(), word);
            for (auto& l : s->Letters)
                EXPECT_EQ(l->Sound.lock(), s);
        }
    }
}

TEST_F(WordLayoutTest, TilesStayInReadingOrderWhateverTheSoundOrder) {
    auto word = Make({"b", "a*k*e", "s"});
    for (bool invert : {false, true}) {
        auto tiles = word->FillTransform(parent, engine::Color::White(), true, invert);
        std::string order;
        for (auto& t : tiles)
            order += t->name();
        // The flag changes the order of Sounds but not of the row. Five tiles take 5.5 units,
        // hence the start at -2.75.
        EXPECT_EQ(order, "bakes");
        EXPECT_NEAR(Xs(tiles).front(), -2.75f, 1e-5);
    }
}

TEST_F(WordLayoutTest, AlienWordHasOneTilePerCharacter) {
    auto word = Make({"sh", "i", "p"}, "zib");
    word->isAlien = true;
    // The sounds sh, i and p would give four tiles. An alien word ignores them and makes one sound
    // for each character of its text.
    auto tiles = word->FillTransform(parent, engine::Color::White(), true);
    EXPECT_EQ(tiles.size(), 3u);
    EXPECT_EQ(Names(*word), "z:z i:i b:b");
}

TEST_F(WordLayoutTest, SecondLayoutReplacesTheFirst) {
    auto word = Make({"sh", "i", "p"});
    auto first = word->FillTransform(parent, engine::Color::White(), true);
    auto second = word->FillTransform(parent, engine::Color::White(), true);
    // References to the destroyed tiles turn false, and the parent ends with four children, not
    // eight.
    for (auto& t : first)
        EXPECT_FALSE(t);
    EXPECT_EQ(parent->transform().childCount(), 4);
    EXPECT_EQ(word->Sounds.size(), 3u);
    EXPECT_NEAR(Xs(second).front(), -2.2f, 1e-5);
}

TEST_F(WordLayoutTest, MissingParentFailsAfterTheOldRowIsGone) {
    auto word = Make({"sh", "i", "p"});
    auto first = word->FillTransform(parent, engine::Color::White(), true);
    // The old row is removed before the parent is needed, so the failed call leaves the word
    // without sounds or tiles and does not bring the earlier layout back.
    EXPECT_THROW(word->FillTransform(engine::Ref<engine::GameObject>(), engine::Color::White()),
                 engine::NullReference);
    for (auto& t : first)
        EXPECT_FALSE(t);
    EXPECT_TRUE(word->Sounds.empty());
    EXPECT_EQ(parent->transform().childCount(), 0);
}

TEST_F(WordLayoutTest, ProportionalTilesUseTheSpriteWidthInOwnUnits) {
    // m 1.2, i 0.4, x 0.6, each followed by 0.1: starts 0, 1.3, 1.8; total 2.5.
    for (float scale : {1.0f, 2.5f, 0.0f}) {
        parent->transform().SetLocalScale({scale, scale, 1});
        auto word = Make({"m", "i", "x"});
        auto tiles = word->FillTransform(parent, engine::Color::White());
        std::vector<float> expected{-1.25f, 0.05f, 0.55f};
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(Xs(tiles)[i], expected[i], 1e-5) << scale;
        // A width of 120 shows that the picture came from the narrow set and not from the 100
        // pixel one.
        ASSERT_EQ(tiles[0]->GetComponent<engine::SpriteRenderer>()->sprite->width, 120);
        // Each pass makes a new word that knows nothing of the earlier tiles, so they are removed
        // here before the next pass.
        for (auto& t : tiles)
            engine::DestroyImmediate(t);
    }
}

TEST_F(WordLayoutTest, MissingSpriteKeepsItsPlaceAndSpacingCanChange) {
    auto word = Make({"q", "u"});
    word->spacing = 0.5f;
    auto tiles = word->FillTransform(parent, engine::Color::White());
    ASSERT_EQ(tiles.size(), 2u);
    // A tile without a picture is still made. It counts as zero wide, but its spacing is added as
    // usual.
    EXPECT_FALSE(tiles[0]->GetComponent<engine::SpriteRenderer>()->sprite);
    // q: 0 + 0.5, u: 0.6 + 0.5; total 1.6.
    EXPECT_NEAR(Xs(tiles)[0], -0.8f, 1e-5);
    EXPECT_NEAR(Xs(tiles)[1], -0.3f, 1e-5);
}

TEST_F(WordLayoutTest, OtherChildrenOfTheParentMoveToo) {
    auto other = engine::GameObject::Create("Picture", &parent->transform());
    other->transform().SetLocalPosition({0, 2, 3});
    Make({"a", "b"})->FillTransform(parent, engine::Color::White(), true);
    // Centring shifts the parent's other child along with the tiles. Two tiles take 2.2 units, so
    // x moves by -1.1 while y and z stay.
    EXPECT_EQ(other->transform().localPosition(), engine::Vector3(-1.1f, 2, 3));
}

TEST_F(WordLayoutTest, HighlightColoursTheSoundsTiles) {
    auto word = Make({"sh", "i", "p"});
    auto tiles = word->FillTransform(parent, engine::Color::White(), true);
    // The h tile loses its renderer, so Highlight has to get past a tile that has none.
    engine::DestroyImmediate(
        engine::Ref<engine::Component>(tiles[1]->GetComponent<engine::SpriteRenderer>()));
    engine::Color gold{0.976f, 0.953f, 0.098f, 1};
    auto& sh = *word->Sounds[0];
    sh.Highlight(gold);
    // The s tile has the only renderer that sh has left, and TmpRenderer refers to it afterwards.
    EXPECT_EQ(sh.TmpRenderer, tiles[0]->GetComponent<engine::SpriteRenderer>());
    EXPECT_EQ(tiles[0]->GetComponent<engine::SpriteRenderer>()->color, gold);
    EXPECT_EQ(sh.Letters[0]->GetComponent<engine::SpriteRenderer>()->color, gold);
    EXPECT_EQ(tiles[2]->GetComponent<engine::SpriteRenderer>()->color, engine::Color::White());
    // The tiles are s, h, i and p, so the third sound owns the fourth tile.
    word->Sounds[2]->Highlight(gold);
    EXPECT_EQ(word->Sounds[2]->TmpRenderer, tiles[3]->GetComponent<engine::SpriteRenderer>());
}

TEST_F(WordLayoutTest, PictureAndRecordingFallBackWhenTheBundleHasNone) {
    auto word = Make({"c", "a", "t"}, "cat");
    ASSERT_TRUE(word->sprite());
    // Without a source the word shows the 256 pixel no-image picture, and its recording is a
    // nameless silent clip of two seconds.
    EXPECT_EQ(word->sprite()->width, 256);
    auto silence = word->GetAudio();
    ASSERT_TRUE(silence);
    EXPECT_EQ(silence->name, "");
    EXPECT_TRUE(silence->silent);
    EXPECT_FLOAT_EQ(silence->length(), 2.0f);

    auto picture = engine::Sprite::Blank("cat", 10, 10);
    auto clip = engine::AudioClip::Create("cat", 4410, 1, 44100);
    // The lookups return null for other names. That leads to the fallback as well, as the last
    // check does with dog.
    WordMedia::SetSource([&](const std::string& n) { return n == "cat" ? picture : nullptr; },
                         [&](const std::string& n) { return n == "cat" ? clip : nullptr; });
    EXPECT_EQ(word->sprite(), picture);
    EXPECT_EQ(word->GetAudio(), clip);
    EXPECT_EQ(Make({"d"}, "dog")->sprite()->width, 256);
}

}  // namespace
}  // namespace Games

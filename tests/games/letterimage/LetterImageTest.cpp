/*
 * Checks how a LetterImage lays out one picture per letter inside a box. Make builds an inactive
 * box with a child named Letter, fills in Letters and Spacing and then activates it, and the tests
 * read the finished LetterObjects. Xs and SpriteOf turn that result into offsets from the box and
 * into sprites. Expected sprites are loaded through Resources and compared with what the renderers
 * hold, so the tests need the real resource folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "games/letterimage/LetterImage.h"
#include "tests/support/TestWorld.h"

namespace velto::test {
namespace {

class LetterImageTest : public testing::Test {
  protected:
    TestWorld tw;

    void SetUp() override { engine::Resources::SetRoot(VELTO_RESOURCES_DIR); }

    // A box at `at` with its "Letter" child showing a letter picture one unit wide, made the way
    // a scene holds it: the fields are filled before the object comes to life.
    engine::Ref<Games::LetterImage> Make(std::vector<std::string> letters, float spacing,
                                         engine::Vector3 at = {3, -2, 0}) {
        auto box = engine::GameObject::Create("Box");
        box->SetActive(false);
        box->transform().SetPosition(at);
        box->AddComponent<engine::SpriteRenderer>();
        auto letter = engine::GameObject::Create("Letter", &box->transform());
        // The width of this picture enters the expected positions, but the picture itself must not
        // survive: it gives way to each letter's own, or to none.
        letter->AddComponent<engine::SpriteRenderer>()->sprite =
            engine::Resources::Load<engine::Sprite>("Letters/a");
        auto image = box->AddComponent<Games::LetterImage>();
        image->Letters = std::move(letters);
        image->Spacing = spacing;
        box->SetActive(true);
        return image;
    }
    static std::vector<float> Xs(const engine::Ref<Games::LetterImage>& image) {
        std::vector<float> xs;
        // Offsets are taken from the box because it stands at x = 3 by default; a letter at world
        // x 1.8 comes out as -1.2.
        float box = image->transform().position().x;
        for (auto& letter : image->LetterObjects)
            xs.push_back(letter->transform().position().x - box);
        return xs;
    }
    static engine::SpritePtr SpriteOf(const engine::Ref<engine::GameObject>& object) {
        return object->GetComponent<engine::SpriteRenderer>()->sprite;
    }
};

TEST_F(LetterImageTest, ThreeLettersStandSymmetricallyAboutTheBox) {
    auto image = Make({"c", "a", "t"}, 0.2f);
    ASSERT_EQ(image->LetterObjects.size(), 3u);
    std::vector<float> xs = Xs(image);
    // Neighbours are one width plus one gap apart, 1 + 0.2 = 1.2, and the row is centred, so
    // letter k of three stands at (k - 1) * 1.2.
    EXPECT_NEAR(xs[0], -1.2f, 1e-5);
    EXPECT_NEAR(xs[1], 0.0f, 1e-5);
    EXPECT_NEAR(xs[2], 1.2f, 1e-5);
    // The first slot holds the original child itself; the copies start with the second letter.
    EXPECT_EQ(image->LetterObjects[0], image->InitalLetter);
    for (auto& letter : image->LetterObjects) {
        EXPECT_EQ(letter->transform().parent()->gameObjectRef(), image->gameObjectRef());
        EXPECT_FLOAT_EQ(letter->transform().position().y, -2);
    }
    EXPECT_EQ(SpriteOf(image->gameObjectRef()),
              engine::Resources::Load<engine::Sprite>("LetterBoxes/3"));
    const char* names[] = {"Letters/c", "Letters/a", "Letters/t"};
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(SpriteOf(image->LetterObjects[k]),
                  engine::Resources::Load<engine::Sprite>(names[k]));
}

TEST_F(LetterImageTest, OneLetterIsNeitherCopiedNorMoved) {
    auto image = Make({"s"}, 0.2f);
    ASSERT_EQ(image->LetterObjects.size(), 1u);
    EXPECT_FLOAT_EQ(Xs(image)[0], 0);
    // A second child would mean that the letter had been copied although one is enough.
    EXPECT_EQ(image->transform().childCount(), 1);
    EXPECT_EQ(SpriteOf(image->gameObjectRef()),
              engine::Resources::Load<engine::Sprite>("LetterBoxes/1"));
}

TEST_F(LetterImageTest, ALetterWithoutAPictureKeepsItsPlaceEmpty) {
    auto image = Make({"c", "?", "t"}, 0.2f);
    ASSERT_EQ(image->LetterObjects.size(), 3u);
    // The child starts out with a picture, so an empty sprite proves that it was cleared. The last
    // letter, still at 1.2, shows that the gap is not closed.
    EXPECT_FALSE(SpriteOf(image->LetterObjects[1]));
    EXPECT_NEAR(Xs(image)[1], 0.0f, 1e-5);
    EXPECT_NEAR(Xs(image)[2], 1.2f, 1e-5);
}

TEST_F(LetterImageTest, NoBoxPictureForMoreLettersThanBoxesAndNoLetterForAnEmptyList) {
    auto long_ = Make({"s", "p", "l", "a", "s", "h", "y"}, 0);
    EXPECT_FALSE(SpriteOf(long_->gameObjectRef()));
    EXPECT_EQ(long_->LetterObjects.size(), 7u);
    auto empty = Make({}, 0.2f);
    EXPECT_TRUE(empty->LetterObjects.empty());
    // With no letters the original child still exists, and it has to be switched off or its
    // starting picture would stay visible.
    EXPECT_FALSE(empty->InitalLetter->activeSelf());
}

TEST_F(LetterImageTest, WithoutALetterChildTheBoxSaysSoAndStaysEmpty) {
    // Built by hand because Make would add the very child whose absence is tested.
    auto box = engine::GameObject::Create("Box");
    box->SetActive(false);
    box->AddComponent<engine::SpriteRenderer>();
    auto image = box->AddComponent<Games::LetterImage>();
    image->Letters = {"a", "b"};
    box->SetActive(true);
    EXPECT_TRUE(image->LetterObjects.empty());
    EXPECT_TRUE(tw.log.Contains("has no child named \"Letter\""));
}

}  // namespace
}  // namespace velto::test

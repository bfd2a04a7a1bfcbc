/*
 * Checks that a sprite takes its size from PNG data and that a renderer turns size, pivot, density
 * and scale into world bounds. The file test writes a small picture to the temporary folder and
 * loads it back, then tries data that cannot be loaded. The bounds tests place a blank 200x100
 * sprite on an object at (1, 2) and compare centre and half size against a table.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/SpriteRenderer.h"
#include "tests/support/MediaBytes.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

std::string PngHeader(uint32_t w, uint32_t h) {
    return velto::test::PngBytes(w, h);
}

TEST(Sprites, SizeComesFromThePngHeader) {
    auto path = std::filesystem::temp_directory_path() / "velto_sprite_size_test.png";
    {
        // The inner block closes the stream, so the bytes are on disk before the sprite is read.
        std::ofstream out(path, std::ios::binary);
        out << PngHeader(300, 150);
    }
    auto s = Sprite::FromPngFile("pic", path.string());
    // Comes before the assertion so the temporary file is gone even if loading failed and the test
    // stops there.
    std::filesystem::remove(path);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->width, 300);
    EXPECT_EQ(s->height, 150);
    // At 100 pixels to a unit, 300 by 150 pixels make 3 by 1.5 units.
    EXPECT_EQ(s->sizeInUnits(), Vector2(3, 1.5f));
    EXPECT_FALSE(Sprite::FromPngBytes(
        "bad", std::make_shared<const std::string>("GIF89a not a png at all...")));
    EXPECT_FALSE(Sprite::FromPngFile("missing", "/nonexistent/velto.png"));
}

struct BoundsCase {
    const char* name;
    Vector2 pivot;
    float ppu;
    Vector3 scale;
    // Centre first, then extents, which are half sizes. In the scaled row, 2 by 1 units become 4
    // by 3; with the pivot at the bottom left, the centre lies at (1 + 2, 2 + 1.5) = (3, 3.5). In
    // the mirrored row the picture reaches 2 units to the left, so the centre is at x = 0 while
    // the extents stay positive.
    Bounds expected;
};

class SpriteRendererBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(SpriteRendererBounds, PlacePivotAtTheObject) {
    const BoundsCase& c = GetParam();
    velto::test::TestWorld w;
    auto go = GameObject::Create("Pic");
    go->transform().SetPosition({1, 2, 0});
    go->transform().SetLocalScale(c.scale);
    auto sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::Blank("pic", 200, 100);
    sr->sprite->pivot = c.pivot;
    sr->sprite->pixelsPerUnit = c.ppu;
    Bounds b = sr->bounds();
    EXPECT_NEAR(b.center.x, c.expected.center.x, 1e-5);
    EXPECT_NEAR(b.center.y, c.expected.center.y, 1e-5);
    EXPECT_NEAR(b.extents.x, c.expected.extents.x, 1e-5);
    EXPECT_NEAR(b.extents.y, c.expected.extents.y, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Render, SpriteRendererBounds,
    ::testing::Values(
        BoundsCase{"Centred", {0.5f, 0.5f}, 100, {1, 1, 1}, {{1, 2, 0}, {1, 0.5f, 0}}},
        BoundsCase{"BottomLeftPivot", {0, 0}, 100, {1, 1, 1}, {{2, 2.5f, 0}, {1, 0.5f, 0}}},
        BoundsCase{"DensePixels", {0.5f, 0.5f}, 200, {1, 1, 1}, {{1, 2, 0}, {0.5f, 0.25f, 0}}},
        BoundsCase{"ScaledFromPivot", {0, 0}, 100, {2, 3, 1}, {{3, 3.5f, 0}, {2, 1.5f, 0}}},
        BoundsCase{"MirroredFromPivot", {0, 0}, 100, {-1, 1, 1}, {{0, 2.5f, 0}, {1, 0.5f, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpriteRendererBounds, NoSpriteIsAPointAtTheObject) {
    velto::test::TestWorld w;
    auto go = GameObject::Create("Empty");
    go->transform().SetPosition({4, 5, 0});
    // With no sprite there is no size or pivot to work from, so the bounds shrink to the object's
    // position and the call must not fail.
    Bounds b = go->AddComponent<SpriteRenderer>()->bounds();
    EXPECT_EQ(b.center, Vector3(4, 5, 0));
    EXPECT_EQ(b.extents, Vector3(0, 0, 0));
}

}  // namespace

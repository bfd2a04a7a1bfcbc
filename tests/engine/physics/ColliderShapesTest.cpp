/*
 * Checks which points a collider covers once offset, scale, rotation and parents are applied, and
 * in what order overlapping colliders are reported. The parameterized cases each build one shape
 * and name a point inside and one outside, mostly chosen so that skipping the transform under test
 * would give the wrong answer. Each pair is asked of the collider itself and of the Physics2D
 * query, which have to agree. A TestWorld must exist before any object is created, so every test
 * declares it first.
 */
#include <gtest/gtest.h>

#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/physics/PhysicsTestScene.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// One shape with a point on either side of its edge. make is a plain function pointer, so the
// lambdas below cannot capture; the object is built only when the test calls it, after its world
// exists.
struct PointCase {
    const char* name;
    Ref<Collider2D> (*make)();
    Vector2 inside;
    Vector2 outside;
};

class PointInShape : public ::testing::TestWithParam<PointCase> {};

TEST_P(PointInShape, FollowsOffsetScaleAndRotation) {
    velto::test::TestWorld w;
    Ref<Collider2D> c = GetParam().make();
    EXPECT_TRUE(c->OverlapPoint(GetParam().inside));
    EXPECT_FALSE(c->OverlapPoint(GetParam().outside));
    EXPECT_EQ(Physics2D::OverlapPoint(GetParam().inside), c);
    EXPECT_FALSE(Physics2D::OverlapPoint(GetParam().outside));
}

// Builds a box whose size and offset are in local units, before scale and rotation. Size {2, 1}
// with offset {1, 0} covers x from 0 to 2 and y from -0.5 to 0.5.
Ref<Collider2D> Box(Vector3 pos, Vector2 size, Vector2 offset, Vector3 scale, float degrees) {
    auto go = GameObject::Create("Box");
    go->transform().SetPosition(pos);
    go->transform().SetLocalScale(scale);
    go->transform().SetLocalRotation(degrees);
    auto box = go->AddComponent<BoxCollider2D>();
    box->size = size;
    box->offset = offset;
    return box;
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PointInShape,
    ::testing::Values(PointCase{"BoxWithOffset",
                                [] {
                                    // The box spans x 0 to 2. Without the offset it would span -1
                                    // to 1, and both expectations would flip.
                                    return Box({0, 0, 0}, {2, 1}, {1, 0}, {1, 1, 1}, 0);
                                },
                                {1.9f, 0},
                                {-0.1f, 0}},
                      PointCase{"ScaledBox",
                                [] {
                                    // Scale 2 doubles the side to 2, so the box spans 2 to 4 on
                                    // both axes: 3.9 is in and 4.1 is out.
                                    return Box({3, 3, 0}, {1, 1}, {0, 0}, {2, 2, 1}, 0);
                                },
                                {3.9f, 3.9f},
                                {4.1f, 3}},
                      PointCase{"NegativeScaleMirrorsOffset",
                                [] {
                                    // Scale -1 carries the offset from x = 2 to x = -2, so the box
                                    // spans -2.5 to -1.5.
                                    return Box({0, 0, 0}, {1, 1}, {2, 0}, {-1, 1, 1}, 0);
                                },
                                {-2, 0},
                                {2, 0}},
                      PointCase{"RotatedBoxIsADiamond",
                                [] {
                                    // Turned by 45 degrees the corners lie on the axes, about
                                    // 0.707 out, and a point is inside when |x| + |y| is below
                                    // that. 0.6 is in and 0.45 + 0.45 = 0.9 is out, the reverse of
                                    // the unrotated box.
                                    return Box({0, 0, 0}, {1, 1}, {0, 0}, {1, 1, 1}, 45);
                                },
                                {0.6f, 0},
                                {0.45f, 0.45f}},
                      PointCase{"RotationTurnsTheOffset",
                                [] {
                                    // A quarter turn counter-clockwise takes the offset (2, 0) to
                                    // (0, 2).
                                    return Box({0, 0, 0}, {1, 1}, {2, 0}, {1, 1, 1}, 90);
                                },
                                {0, 2},
                                {2, 0}},
                      PointCase{"CircleSizedByLargerScale",
                                [] {
                                    auto go = GameObject::Create("Circle");
                                    // The shape stays a circle and takes the larger factor, 3. The
                                    // inside point is 1.4 from the centre; the outside one is
                                    // about 1.56 away, though it goes no further than 1.1 along
                                    // either axis.
                                    go->transform().SetLocalScale({1, 3, 1});
                                    return Ref<Collider2D>(go->AddComponent<CircleCollider2D>());
                                },
                                {0, 1.4f},
                                {1.1f, 1.1f}},
                      PointCase{"ConcavePolygonLeavesItsNotchOpen",
                                [] {
                                    auto go = GameObject::Create("L");
                                    auto poly = go->AddComponent<PolygonCollider2D>();
                                    // An L whose notch is the upper right unit square. (1.5, 1.5)
                                    // is within the 2 by 2 bounds but outside the outline, so a
                                    // test of the bounds alone would fail.
                                    poly->points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
                                    return Ref<Collider2D>(poly);
                                },
                                {0.5f, 1.5f},
                                {1.5f, 1.5f}},
                      PointCase{"ChildFollowsMovedRotatedParent",
                                [] {
                                    // The parent's quarter turn takes the child's local (1, 0) to
                                    // (0, 1), and its position then moves that to (5, 1). Without
                                    // the turn the child would sit at (6, 0).
                                    auto parent = GameObject::Create("Parent");
                                    parent->transform().SetPosition({5, 0, 0});
                                    parent->transform().SetLocalRotation(90);
                                    auto child = GameObject::Create("Child", &parent->transform());
                                    child->transform().SetLocalPosition({1, 0, 0});
                                    auto box = child->AddComponent<BoxCollider2D>();
                                    box->size = {0.5f, 0.5f};
                                    return Ref<Collider2D>(box);
                                },
                                {5, 1},
                                {6, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColliderShapes, PolygonAlsoHitsBothArmsOfTheL) {
    velto::test::TestWorld w;
    auto poly = GameObject::Create("L")->AddComponent<PolygonCollider2D>();
    poly->points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    // First the foot of the L, then the corner where its arms meet. A polygon split wrongly into
    // parts could lose either.
    EXPECT_TRUE(poly->OverlapPoint({1.5f, 0.5f}));
    EXPECT_TRUE(poly->OverlapPoint({0.5f, 0.5f}));
}

TEST(ColliderShapes, RotatedBoxBoundsGrowToTheDiamond) {
    velto::test::TestWorld w;
    // Half a side is 1, so each corner is sqrt(2) from the centre. The bounds stay parallel to the
    // axes and grow from 1 to about 1.414 each way.
    auto box = Box({1, 2, 0}, {2, 2}, {0, 0}, {1, 1, 1}, 45);
    Bounds b = box->bounds();
    EXPECT_NEAR(b.center.x, 1, 1e-5);
    EXPECT_NEAR(b.center.y, 2, 1e-5);
    EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-5);
    EXPECT_NEAR(b.extents.y, std::sqrt(2.0f), 1e-5);
}

TEST(ColliderShapes, NewBoxFitsTheSpriteItIsAddedTo) {
    velto::test::TestWorld w;
    auto go = GameObject::Create("Letter");
    auto sr = go->AddComponent<SpriteRenderer>();
    // 200 by 100 pixels come out as 2 by 1 units, that is 100 pixels to a unit. With the pivot in
    // the lower left corner the sprite's middle is at (1, 0.5), which becomes the offset. Sprite
    // and pivot are set before the box is added, because the fit is made on adding.
    sr->sprite = Sprite::Blank("a", 200, 100);
    sr->sprite->pivot = {0, 0};
    auto box = go->AddComponent<BoxCollider2D>();
    EXPECT_EQ(box->size, Vector2(2, 1));
    EXPECT_EQ(box->offset, Vector2(1, 0.5f));
    auto plain = GameObject::Create("Plain")->AddComponent<BoxCollider2D>();
    EXPECT_EQ(plain->size, Vector2(1, 1));
}

TEST(ColliderShapes, DegenerateShapesNeverHit) {
    velto::test::TestWorld w;
    // Three shapes without area: a box of no width, a polygon with all points on one line, and a
    // circle of radius 0. Each is probed at a point lying exactly on it, where a loose comparison
    // would report a hit.
    auto flat = Box({0, 0, 0}, {0, 1}, {0, 0}, {1, 1, 1}, 0);
    auto line = GameObject::Create("Line")->AddComponent<PolygonCollider2D>();
    line->points = {{0, 0}, {1, 0}, {2, 0}};
    auto zero = GameObject::Create("Zero")->AddComponent<CircleCollider2D>();
    zero->radius = 0;
    EXPECT_FALSE(flat->OverlapPoint({0, 0}));
    EXPECT_FALSE(line->OverlapPoint({1, 0}));
    EXPECT_FALSE(zero->OverlapPoint({0, 0}));
    w.Frames(3);  // and the contact search copes with them
    EXPECT_TRUE(w.log.errors().empty()) << w.log.All();
}

TEST(PointQueries, TopMostFirstBySortingOrderThenDepthThenAge) {
    velto::test::TestWorld w;
    auto make = [](const char* name, int order, float z) {
        auto go = GameObject::Create(name);
        go->transform().SetPosition({0, 0, z});
        go->AddComponent<SpriteRenderer>()->sortingOrder = order;
        return go;
    };
    auto olderFar = make("OlderFar", 1, 0);
    auto newerFar = make("NewerFar", 1, 0);
    // A smaller z is nearer, so this one comes before the others of order 1.
    auto near = make("Near", 1, -1);
    auto top = make("Top", 0, 0);
    auto child = GameObject::Create("ChildOfTop", &top->transform());
    // The sprite renderer of the top parent decides the order of a child's collider.
    top->GetComponent<SpriteRenderer>()->sortingOrder = 9;
    // top gets no collider and so cannot appear in the result; it only lends its order of 9 to its
    // child.
    for (auto& go : {olderFar, newerFar, near, child})
        go->AddComponent<BoxCollider2D>()->isTrigger = true;
    // Its order of 50 would put it first if disabled colliders were counted.
    auto hidden = make("Disabled", 50, 0)->AddComponent<BoxCollider2D>();
    hidden->SetEnabled(false);

    std::vector<std::string> names;
    for (auto& c : Physics2D::OverlapPointAll({0.1f, 0.1f}))
        names.push_back(c->gameObject().name());
    // Order 9 leads, then the three of order 1: Near by its depth, and of the two at equal depth
    // the newer before the older.
    EXPECT_EQ(names, (std::vector<std::string>{"ChildOfTop", "Near", "NewerFar", "OlderFar"}));
}

}  // namespace

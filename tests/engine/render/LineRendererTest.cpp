/*
 * Tests a line's width and colour along its length, its points in world space, and the checks on
 * point indexes. With useWorldSpace on, points are taken as they are; with it off, they go through
 * the object's transform first. The bounds are built from the resulting points and then widened by
 * the line's width.
 */
#include <gtest/gtest.h>

#include "engine/render/LineRenderer.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

TEST(LineRenderer, WidthAndColourRunFromStartToEnd) {
    velto::test::TestWorld w;
    auto line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->startWidth = 0.2f;
    line->endWidth = 0.6f;
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 0};
    EXPECT_NEAR(line->WidthAt(0.5f), 0.4f, 1e-6);
    // Positions past the end are held at the end width instead of being extrapolated.
    EXPECT_NEAR(line->WidthAt(2), 0.6f, 1e-6);
    EXPECT_EQ(line->ColorAt(0.5f), Color(0.5f, 0, 0.5f, 0.5f));
}

TEST(LineRenderer, LocalPointsMoveWithTheObject) {
    velto::test::TestWorld w;
    auto go = GameObject::Create("Line");
    go->transform().SetPosition({10, 0, 0});
    go->transform().SetLocalScale({2, 2, 1});
    auto line = go->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {1, 1, 0}});
    // World space is the default, so the object's position and scale leave the point alone.
    EXPECT_EQ(line->WorldPoints()[1], Vector3(1, 1, 0));
    line->useWorldSpace = false;
    // Scaled and then moved: 10 + 2 * 1 = 12 and 0 + 2 * 1 = 2.
    EXPECT_EQ(line->WorldPoints()[1], Vector3(12, 2, 0));
    line->startWidth = line->endWidth = 1;
    Bounds b = line->bounds();
    EXPECT_EQ(b.center, Vector3(11, 1, 0));
    // The points run from (10, 0) to (12, 2), so half the span is 1, plus half the width of 1. The
    // object's scale of 2 does not thicken the line, and z gets no margin.
    EXPECT_EQ(b.extents, Vector3(1.5f, 1.5f, 0));
}

TEST(LineRenderer, PointIndexesAreChecked) {
    velto::test::TestWorld w;
    auto line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(1, {3, 4, 0});
    EXPECT_EQ(line->GetPosition(1), Vector3(3, 4, 0));
    EXPECT_EQ(line->GetPosition(0), Vector3(0, 0, 0));
    EXPECT_THROW(line->SetPosition(2, {}), OutOfRange);
    EXPECT_THROW(line->GetPosition(-1), OutOfRange);
    // A negative count empties the line instead of throwing, unlike a bad index.
    line->SetPositionCount(-3);
    EXPECT_EQ(line->positionCount(), 0);
}

}  // namespace

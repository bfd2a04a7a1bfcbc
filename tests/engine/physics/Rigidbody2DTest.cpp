/*
 * Checks how a rigid body moves its object over fixed steps of 0.02 s: gravity, velocity, spin,
 * constraints and forces. Each test makes bodies through the fixture, sets their fields directly,
 * runs the world for a set time and compares the transform with a figure worked out by hand. The
 * bodies have no colliders, so those sharing the origin do not disturb one another.
 */
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody2D.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class Bodies : public ::testing::Test {
  protected:
    velto::test::TestWorld w;
    Ref<Rigidbody2D> Make(RigidbodyType2D type, Vector2 velocity) {
        auto go = GameObject::Create("Body");
        auto rb = go->AddComponent<Rigidbody2D>();
        rb->bodyType = type;
        rb->velocity = velocity;
        return rb;
    }
};

TEST_F(Bodies, DynamicBodyFallsWithGravityScaled) {
    auto full = Make(RigidbodyType2D::Dynamic, {0, 0});
    auto half = Make(RigidbodyType2D::Dynamic, {0, 0});
    half->gravityScale = 0.5f;
    w.RunFor(1.0);
    // 1.0 s at 0.02 s a step. The sums below hold only for exactly this many steps.
    ASSERT_EQ(w.world.fixedSteps(), 50);
    EXPECT_NEAR(full->velocity.y, -9.81f, 1e-3);
    // Velocity first, then position, each 0.02 s step: 9.81 * 0.02^2 * (1 + ... + 50).
    EXPECT_NEAR(full->transform().position().y, -9.81f * 0.0004f * 1275, 1e-3);
    // Distance grows in proportion to the acceleration, so half the gravity gives half the fall,
    // about 2.5 of 5.0 units.
    EXPECT_NEAR(half->transform().position().y, full->transform().position().y / 2, 1e-3);
}

// Every body starts with velocity (2, 2), so 0.5 s takes a free axis to 1. The kinematic rows keep
// a gravity scale of 1 to show that it does not touch them, and the FreezePositionY row shows that
// gravity cannot move a frozen axis.
TEST_F(Bodies, BodyTypesAndConstraintsDecideWhatMoves) {
    struct Case {
        RigidbodyType2D type;
        RigidbodyConstraints2D constraints;
        float gravityScale;
        Vector3 after;  // position after 0.5 s from the origin with velocity (2, 2)
    };
    const Case cases[] = {
        {RigidbodyType2D::Kinematic, RigidbodyConstraints2D::None, 1, {1, 1, 0}},
        {RigidbodyType2D::Static, RigidbodyConstraints2D::None, 1, {0, 0, 0}},
        {RigidbodyType2D::Dynamic, RigidbodyConstraints2D::None, 0, {1, 1, 0}},
        {RigidbodyType2D::Dynamic, RigidbodyConstraints2D::FreezePositionY, 1, {1, 0, 0}},
        {RigidbodyType2D::Dynamic, RigidbodyConstraints2D::FreezeAll, 1, {0, 0, 0}},
        {RigidbodyType2D::Kinematic, RigidbodyConstraints2D::FreezePositionX, 1, {0, 1, 0}},
    };
    std::vector<Ref<Rigidbody2D>> bodies;
    // Type, constraints and gravity are all set before the first step, so no body moves under
    // default settings.
    for (auto& c : cases) {
        auto rb = Make(c.type, {2, 2});
        rb->constraints = c.constraints;
        rb->gravityScale = c.gravityScale;
        bodies.push_back(rb);
    }
    w.RunFor(0.5);
    for (size_t i = 0; i < bodies.size(); ++i) {
        Vector3 p = bodies[i]->transform().position();
        EXPECT_NEAR(p.x, cases[i].after.x, 1e-4) << "case " << i;
        EXPECT_NEAR(p.y, cases[i].after.y, 1e-4) << "case " << i;
    }
}

TEST_F(Bodies, RotationFollowsAngularVelocityUnlessFrozen) {
    auto spinning = Make(RigidbodyType2D::Kinematic, {0, 0});
    spinning->angularVelocity = 90;
    auto frozen = Make(RigidbodyType2D::Kinematic, {0, 0});
    frozen->angularVelocity = 90;
    frozen->constraints = RigidbodyConstraints2D::FreezeRotation;
    w.RunFor(1.0);
    // Angular velocity is in degrees a second: 90 for 1 s gives 90. The transform and the body's
    // own rotation field must agree.
    EXPECT_NEAR(spinning->transform().rotation(), 90, 1e-3);
    EXPECT_NEAR(spinning->rotation, 90, 1e-3);
    EXPECT_NEAR(frozen->transform().rotation(), 0, 1e-6);
}

TEST_F(Bodies, StoppingAndResettingRotationTakesEffectOnTheNextStep) {
    auto rb = Make(RigidbodyType2D::Dynamic, {3, 0});
    rb->gravityScale = 0;
    rb->angularVelocity = 45;
    w.RunFor(0.5);
    // By now the body has moved to about x = 1.5 and turned about 22.5 degrees. Clearing only the
    // velocities would leave it tilted, so rotation is written too and has to reach the transform.
    rb->velocity = {0, 0};
    rb->angularVelocity = 0;
    rb->rotation = 0;
    Vector3 stopped = rb->transform().position();
    w.RunFor(0.5);
    // Exact equality is meant: with zero velocity and no gravity, not even a rounding error may
    // creep in.
    EXPECT_EQ(rb->transform().position(), stopped);
    EXPECT_NEAR(rb->transform().rotation(), 0, 1e-6);
}

TEST_F(Bodies, ForceChangesVelocityByMass) {
    auto light = Make(RigidbodyType2D::Dynamic, {0, 0});
    auto heavy = Make(RigidbodyType2D::Dynamic, {0, 0});
    heavy->mass = 4;
    auto massless = Make(RigidbodyType2D::Dynamic, {0, 0});
    massless->mass = 0;
    // A force acts for one step: 10 / 1 * 0.02 = 0.2 for the light body and 10 / 4 * 0.02 = 0.05
    // for the heavy one. No step is run, so AddForce must change the velocity at once.
    light->AddForce({10, 0});
    heavy->AddForce({10, 0});
    massless->AddForce({1, 0});
    EXPECT_NEAR(light->velocity.x, 0.2f, 1e-6);
    EXPECT_NEAR(heavy->velocity.x, 0.05f, 1e-6);
    // Dividing by a mass of 0 would give infinity, which would then spread into the position.
    EXPECT_TRUE(std::isfinite(massless->velocity.x));
}

}  // namespace

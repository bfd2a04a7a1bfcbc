/*
 * Checks when overlapping colliders report enter and exit events, to whom, and in what order.
 * Tests build boxes with MakeBox, advance a TestWorld by frames or seconds, then compare the text
 * lines each box's ContactLog gathered. One table of pairs pins down which mixes of trigger flag
 * and body kind report at all, and a second table lists ways to remove one side of a live contact.
 * The remaining tests cover timing, moving and resizing shapes, and a handler that changes the
 * contact set while events are being sent. Events come from fixed steps, so a change shows up only
 * after the world has been run on.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsSystem.h"
#include "tests/engine/physics/PhysicsTestScene.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using velto::test::Body;
using velto::test::ContactLog;
using velto::test::MakeBox;

namespace {

// One row of the pair table. Read together, the rows say that events need at least one trigger and
// at least one kinematic or dynamic body, on either side.
struct PairCase {
    const char* name;
    Body bodyA;
    bool triggerA;
    Body bodyB;
    bool triggerB;
    bool events;
};

class PairRules : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairRules, DecideWhetherOverlapsAreReported) {
    const PairCase& c = GetParam();
    velto::test::TestWorld w;
    auto a = MakeBox("A", {0, 0, 0}, c.triggerA, c.bodyA);
    // The boxes are one unit wide, so A spans -0.5..0.5 and B spans 0..1: a clear overlap in each
    // row, leaving flags and bodies to decide the outcome.
    auto b = MakeBox("B", {0.5f, 0, 0}, c.triggerB, c.bodyB);
    // The overlap lasts several frames, so an enter that was repeated while touching would break
    // the exact comparison below.
    w.Frames(3);
    // Left empty for rows without events, which makes the same two comparisons prove silence.
    std::vector<std::string> wantA, wantB;
    if (c.events) {
        wantA = {"enter B"};
        wantB = {"enter A"};
    }
    EXPECT_EQ(a.log->events, wantA);
    EXPECT_EQ(b.log->events, wantB);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PairRules,
    ::testing::Values(
        PairCase{"KinematicTriggerOnStaticCollider", Body::Kinematic, true, Body::None, false,
                 true},
        PairCase{"StaticTriggerUnderKinematicCollider", Body::None, true, Body::Kinematic, false,
                 true},
        PairCase{"TwoTriggersOneKinematic", Body::Kinematic, true, Body::None, true, true},
        PairCase{"TwoKinematicTriggers", Body::Kinematic, true, Body::Kinematic, true, true},
        PairCase{"DynamicFrozenBodyTrigger", Body::Dynamic, true, Body::None, false, true},
        PairCase{"TwoTriggersWithoutBodies", Body::None, true, Body::None, true, false},
        PairCase{"NoTriggerAtAll", Body::Kinematic, false, Body::None, false, false},
        PairCase{"StaticBodyCountsAsNoBody", Body::Static, true, Body::None, false, false},
        PairCase{"BodyOutOfSimulation", Body::Unsimulated, true, Body::None, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

class TriggerContacts : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture for each test, so no boxes or contacts carry over from one
    // test to the next.
    velto::test::TestWorld w;
};

TEST_F(TriggerContacts, KinematicBodyPassingAStaticTriggerEntersOnceAndLeavesOnce) {
    auto mover = MakeBox("Mover", {-3, 0, 0}, false, Body::Kinematic);
    auto gate = MakeBox("Gate", {0, 0, 0}, true);
    // At 10 units a second the mover stands at -1.5 after 0.15 s, at 0.5 after 0.35 s and at 5.5
    // after 0.85 s. It touches the gate only between -1 and 1, so the three checks fall before,
    // during and after the contact.
    mover.body->velocity = {10, 0};
    w.RunFor(0.15);  // moved 1.5: not yet touching (edges meet at x = -1)
    EXPECT_TRUE(gate.log->events.empty());
    w.RunFor(0.2);
    EXPECT_EQ(gate.log->events, (std::vector<std::string>{"enter Mover"}));
    w.RunFor(0.5);
    EXPECT_EQ(gate.log->events, (std::vector<std::string>{"enter Mover", "exit Mover"}));
    EXPECT_EQ(mover.log->events, (std::vector<std::string>{"enter Gate", "exit Gate"}));
}

TEST_F(TriggerContacts, EventsWaitForAFixedStep) {
    auto a = MakeBox("A", {0, 0, 0}, true, Body::Kinematic);
    auto b = MakeBox("B", {0, 0, 0}, false);
    // One frame of 0.01 s is too short to fill a fixed step; the second one completes it, and the
    // enter arrives in that same frame.
    w.Frame(0.01);
    EXPECT_EQ(w.world.fixedSteps(), 0);
    EXPECT_TRUE(a.log->events.empty());
    w.Frame(0.01);
    EXPECT_EQ(w.world.fixedSteps(), 1);
    EXPECT_EQ(a.log->events, (std::vector<std::string>{"enter B"}));
}

TEST_F(TriggerContacts, EveryComponentOfBothObjectsHears) {
    auto a = MakeBox("A", {0, 0, 0}, true, Body::Kinematic);
    auto b = MakeBox("B", {0, 0, 0}, false);
    // Added beside the log that MakeBox made, to show that delivery does not stop at the first
    // listener on an object.
    auto second = b.object->AddComponent<ContactLog>();
    w.Frames(2);
    EXPECT_EQ(b.log->events, (std::vector<std::string>{"enter A"}));
    EXPECT_EQ(second->events, (std::vector<std::string>{"enter A"}));
    EXPECT_TRUE(Physics2D::IsTouching(a.collider, b.collider));
}

TEST_F(TriggerContacts, ShapesFollowTheObjectEachStep) {
    auto a = MakeBox("A", {0, 0, 0}, true, Body::Kinematic);
    auto b = MakeBox("B", {5, 0, 0}, false);
    w.Frames(2);
    EXPECT_TRUE(a.log->events.empty());
    // B now spans 0.4..1.4 and overlaps A, which ends at 0.5, by 0.1. Moving the transform alone
    // has to be enough for the next step to see it.
    b.object->transform().SetPosition({0.9f, 0, 0});
    w.Frames(2);
    EXPECT_EQ(a.log->events, (std::vector<std::string>{"enter B"}));
    b.object->transform().SetLocalScale({0.1f, 0.1f, 1});  // now spans 0.85..0.95: clear of A
    w.Frames(2);
    EXPECT_EQ(a.log->events, (std::vector<std::string>{"enter B", "exit B"}));
}

// Each way of taking one side away while touching must send the leave to both sides.
struct LeaveCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and must work
    // through the box they are given.
    void (*takeAway)(velto::test::Box& b);
    // False when the removal also takes away B's own log, so there is nothing left to read on that
    // side.
    bool ownSideHears;
};

class LeavesWhenTakenAway : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeavesWhenTakenAway, SendsExitToTheOtherSide) {
    velto::test::TestWorld w;
    auto a = MakeBox("A", {0, 0, 0}, true, Body::Kinematic);
    auto b = MakeBox("B", {0, 0, 0}, true, Body::Kinematic);
    w.Frames(2);
    // Stops the test here if no contact began, since an exit could not be expected then.
    ASSERT_EQ(a.log->events, (std::vector<std::string>{"enter B"}));
    GetParam().takeAway(b);
    w.Frames(3);
    EXPECT_EQ(a.log->events, (std::vector<std::string>{"enter B", "exit B"}));
    // The flag is tested first, and the log reference is checked as well before it is followed.
    if (GetParam().ownSideHears && b.log) {
        EXPECT_EQ(b.log->events, (std::vector<std::string>{"enter A", "exit A"}));
    }
    // A contact left in the system's set would keep pointing at a side that is gone, so the count
    // has to drop to zero along with the exit.
    EXPECT_EQ(w.world.GetSubsystem<PhysicsSystem>().contactCount(), 0u);
    EXPECT_TRUE(w.log.errors().empty()) << w.log.All();
}

INSTANTIATE_TEST_SUITE_P(
    Physics, LeavesWhenTakenAway,
    ::testing::Values(
        LeaveCase{"ColliderDisabled", [](velto::test::Box& b) { b.collider->SetEnabled(false); },
                  true},
        LeaveCase{"ObjectDeactivated", [](velto::test::Box& b) { b.object->SetActive(false); },
                  true},
        LeaveCase{"ObjectDestroyed", [](velto::test::Box& b) { Destroy(b.object); }, false},
        LeaveCase{"ColliderDestroyedNow",
                  [](velto::test::Box& b) { DestroyImmediate(Ref<Component>(b.collider)); }, true},
        LeaveCase{"ParentDeactivated",
                  [](velto::test::Box& b) {
                      // B is attached first and only then is the parent switched off, so B becomes
                      // inactive through its parent and not by a call on itself.
                      auto parent = GameObject::Create("Parent");
                      b.object->transform().SetParent(&parent->transform());
                      parent->SetActive(false);
                  },
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerContacts, LosingTheOnlyBodyEndsTheContactOnTheNextStep) {
    auto a = MakeBox("A", {0, 0, 0}, true, Body::Kinematic);
    auto b = MakeBox("B", {0, 0, 0}, false);
    w.Frames(2);
    DestroyImmediate(Ref<Component>(a.body));
    // Removing the body sends nothing by itself. Both colliders still overlap, but the pair no
    // longer has a body, and the next step is what notices this and sends the exit.
    EXPECT_EQ(b.log->events, (std::vector<std::string>{"enter A"}));
    w.Frames(2);
    EXPECT_EQ(b.log->events, (std::vector<std::string>{"enter A", "exit A"}));
}

TEST_F(TriggerContacts, ReEnabledColliderEntersAgain) {
    auto a = MakeBox("A", {0, 0, 0}, true, Body::Kinematic);
    auto b = MakeBox("B", {0, 0, 0}, false);
    w.Frames(2);
    b.collider->SetEnabled(false);
    w.Frames(2);
    b.collider->SetEnabled(true);
    w.Frames(2);
    // Switching off ends the contact for good, so switching on again counts as a new one with its
    // own enter, although neither box moved.
    EXPECT_EQ(a.log->events, (std::vector<std::string>{"enter B", "exit B", "enter B"}));
}

// A handler that switches its own collider off while the enters of one step are still going out.
class SwitchOffOnEnter : public Component {
  public:
    int enters = 0, exits = 0;

  protected:
    void OnTriggerEnter2D(Ref<Collider2D>) override {
        ++enters;
        // Runs in the middle of event delivery: A overlaps two boxes, so the enter for the other
        // pair may still be waiting when the collider goes off.
        GetComponent<Collider2D>()->SetEnabled(false);
    }
    void OnTriggerExit2D(Ref<Collider2D>) override { ++exits; }
};

TEST_F(TriggerContacts, HandlerSwitchingItsColliderOffGetsAMatchingExit) {
    auto a = MakeBox("A", {0, 0, 0}, true, Body::Kinematic);
    auto b = MakeBox("B", {0, 0, 0}, false);
    auto c = MakeBox("C", {0.2f, 0, 0}, false);
    auto switcher = a.object->AddComponent<SwitchOffOnEnter>();
    w.Frames(3);
    // Only one of the two overlaps reaches the switcher, because its collider is already off when
    // the second would be delivered.
    EXPECT_EQ(switcher->enters, 1);
    EXPECT_EQ(switcher->exits, 1);
    // Which box is served first is left open. The counts must merely agree, so a box that never
    // heard an enter must not hear an exit either.
    EXPECT_EQ(b.log->Count("enter A"), b.log->Count("exit A"));
    EXPECT_EQ(c.log->Count("enter A"), c.log->Count("exit A"));
    EXPECT_EQ(w.world.GetSubsystem<PhysicsSystem>().contactCount(), 0u);
}

}  // namespace

/*
 * Exercises an Animator that records named triggers and swaps the sprite of a SpriteRenderer on
 * the same object for a pose of that name. SetTrigger changes the picture at once, while the
 * return to the resting sprite needs the world to run on. The tests tell apart timed poses, which
 * end by themselves, and held ones, which wait for a rest trigger. The record of fired triggers is
 * separate from the pending state, so resetting a trigger does not shorten it.
 */
#include <gtest/gtest.h>

#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class AnimatorTest : public ::testing::Test {
  protected:
    // Declared first so that the world exists before the initialisers below create objects, and is
    // destroyed after those members.
    velto::test::TestWorld w;
    Ref<GameObject> mascot = GameObject::Create("Zibbo");
    Ref<SpriteRenderer> renderer = mascot->AddComponent<SpriteRenderer>();
    Ref<Animator> animator = mascot->AddComponent<Animator>();
    SpritePtr rest = Sprite::Blank("rest", 10, 10);
    SpritePtr smile = Sprite::Blank("smile", 10, 10);
    SpritePtr wave = Sprite::Blank("wave", 10, 10);
    // The resting sprite has to be in place before a pose is triggered, since that is the picture
    // the tests expect back.
    void SetUp() override {
        renderer->sprite = rest;
        animator->poses = {{"Smile", smile}, {"Wave", wave}};
    }
};

TEST_F(AnimatorTest, RecordsEveryFiredTriggerInOrder) {
    animator->SetTrigger("Smile");
    animator->SetTrigger("Wave");
    animator->SetTrigger("Smile");
    EXPECT_EQ(animator->firedTriggers(), (std::vector<std::string>{"Smile", "Wave", "Smile"}));
    EXPECT_EQ(animator->FiredCount("Smile"), 2);
    animator->ClearFiredTriggers();
    EXPECT_TRUE(animator->firedTriggers().empty());
}

TEST_F(AnimatorTest, TriggerIsTakenByTheNextUpdateUnlessResetFirst) {
    animator->SetTrigger("Blink");
    w.Frame();
    // Still readable after one frame and gone after the second, so code that polls the trigger has
    // a chance to see it.
    EXPECT_TRUE(animator->IsTriggerSet("Blink"));
    w.Frame();
    EXPECT_FALSE(animator->IsTriggerSet("Blink"));
    animator->SetTrigger("Blink");
    animator->ResetTrigger("Blink");
    EXPECT_FALSE(animator->IsTriggerSet("Blink"));
    EXPECT_EQ(animator->FiredCount("Blink"), 2);  // the record keeps what was asked
}

TEST_F(AnimatorTest, PoseShowsForItsTimeThenTheRestingSpriteReturns) {
    animator->poseSeconds = 0.5f;
    animator->SetTrigger("Smile");
    EXPECT_EQ(renderer->sprite, smile);
    w.RunFor(0.25);
    // Fired while Smile is still showing. If the sprite on screen were taken as the rest at this
    // point, the animator would end on Smile.
    animator->SetTrigger("Wave");  // a second pose keeps the original rest to return to
    EXPECT_EQ(renderer->sprite, wave);
    EXPECT_EQ(animator->currentPose(), "Wave");
    // Longer than the pose time of 0.5 s, so Wave is over whatever was left of Smile.
    w.RunFor(0.6);
    EXPECT_EQ(renderer->sprite, rest);
    EXPECT_TRUE(animator->currentPose().empty());
}

TEST_F(AnimatorTest, AHeldPoseEndsOnARestTriggerWhileATimedOnePlaysOut) {
    SpritePtr open = Sprite::Blank("open", 10, 10);
    animator->poseSeconds = 0.6f;
    animator->poses["AwaitFood"] = open;
    // A length of zero means held, and it overrides poseSeconds for this pose only.
    animator->poseLengths["AwaitFood"] = 0;
    animator->restTriggers = {"CloseMouth"};

    animator->SetTrigger("AwaitFood");
    w.RunFor(2);
    EXPECT_EQ(renderer->sprite, open);  // held until told otherwise
    animator->SetTrigger("CloseMouth");
    // Checked without running a frame: a rest trigger ends a held pose immediately.
    EXPECT_EQ(renderer->sprite, rest);
    EXPECT_EQ(animator->FiredCount("CloseMouth"), 1);

    animator->SetTrigger("Smile");
    animator->SetTrigger("CloseMouth");
    EXPECT_EQ(renderer->sprite, smile);  // a timed pose is not cut short
    w.RunFor(0.7);
    EXPECT_EQ(renderer->sprite, rest);

    // A timed pose over a held one gives the held one back, unless it was let go meanwhile.
    animator->SetTrigger("AwaitFood");
    animator->SetTrigger("Wave");
    w.RunFor(0.7);
    EXPECT_EQ(renderer->sprite, open);
    EXPECT_EQ(animator->currentPose(), "AwaitFood");
    animator->SetTrigger("Wave");
    // Wave stays on screen, but the held pose beneath it is released, so when Wave runs out the
    // resting sprite returns and not the open mouth.
    animator->SetTrigger("CloseMouth");
    w.RunFor(0.7);
    EXPECT_EQ(renderer->sprite, rest);
}

TEST_F(AnimatorTest, ParametersReadBackAndDefaultToOff) {
    EXPECT_FALSE(animator->GetBool("Open"));
    animator->SetBool("Open", true);
    animator->SetFloat("Speed", 2.5f);
    EXPECT_TRUE(animator->GetBool("Open"));
    EXPECT_EQ(animator->GetFloat("Speed"), 2.5f);
    EXPECT_EQ(animator->GetFloat("Missing"), 0);
}

// Stands outside the fixture because the fixture always adds a renderer. The missing one must lead
// to a log line, not to a lost trigger or a crash.
TEST(AnimatorPose, WithoutARendererIsLoggedAndTheTriggerStillRecorded) {
    velto::test::TestWorld w;
    auto book = GameObject::Create("Book")->AddComponent<Animator>();
    book->poses["Open"] = Sprite::Blank("open", 4, 4);
    book->SetTrigger("Open");
    EXPECT_EQ(book->FiredCount("Open"), 1);
    EXPECT_TRUE(w.log.Contains("no sprite renderer"));
}

}  // namespace

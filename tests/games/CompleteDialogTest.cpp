// The completion dialog's way back to the phase canvas, and the mascot after a loss or a touch.

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/games/ScriptedGames.h"
#include "tests/support/Pointer.h"

namespace velto::test {
namespace {

// The tests drive the real controller of the Game scene and watch its dialog from outside: through
// the scene names in loaded, the log lines, and the mascot's sprite, scale and triggers. Time is
// the world's virtual clock, so the six seconds of waiting cost no real time.
class CompleteDialogTest : public SequenceFixture {
  protected:
    // Plays phase 3 to its end with one right answer per game, which is why the tests expect the
    // way back to lead to Phase3.
    void WinSequence() {
        Start(3);
        while (!controller->Completing()) {
            Answer(true);
            controller->Win();
        }
        w.Frame();  // the dialog shows after the end of the frame
        ASSERT_TRUE(controller->CompleteDialog->Showing);
    }
};

TEST_F(CompleteDialogTest, WinReturnsToThePhaseSixSecondsLaterWithoutATap) {
    w.log.IncludeDebug();
    WinSequence();
    w.RunFor(5.9);
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(w.log.Count("DelayedSound"), 1);
    w.RunFor(0.2);
    EXPECT_EQ(loaded, std::vector<std::string>{"Phase3"});
}

TEST_F(CompleteDialogTest, ATapReturnsAtOnceBeforeTheSound) {
    w.log.IncludeDebug();
    WinSequence();
    Pointer(w).TapScreen({200, 500});
    w.Frame();
    EXPECT_EQ(loaded, std::vector<std::string>{"Phase3"});
    EXPECT_EQ(w.log.Count("DelayedSound"), 0);
}

TEST_F(CompleteDialogTest, AHiddenDialogIgnoresTaps) {
    Start(3);
    // Click is called directly instead of through the pointer, so the dialog itself has to turn it
    // down while it is not showing.
    controller->CompleteDialog->Click();
    w.Frame();
    EXPECT_TRUE(loaded.empty());
}

TEST_F(CompleteDialogTest, AfterALossTheMascotIsSadSmallerAndWithoutProps) {
    Start(3);
    auto zibbo = controller->CompleteDialog->Zibbo;
    // Any child of the mascot counts as a prop; this one gives the later childCount check
    // something to remove.
    engine::GameObject::Create("Hat", &zibbo->transform());
    // Three wrong answers use up the three lives and lose the sequence.
    for (int i = 0; i < 3; ++i)
        Answer(false);
    w.Frame();
    auto sad = engine::Resources::Load<engine::Sprite>("Zibbo_Sad");
    ASSERT_TRUE(sad);
    EXPECT_EQ(zibbo->GetComponent<engine::SpriteRenderer>()->sprite, sad);
    // The scale is compared as a whole vector, so its z must be 0, while the depth checked next is
    // the world position and not the local one.
    EXPECT_EQ(zibbo->transform().localScale(), engine::Vector3(0.8f, 0.8f, 0));
    EXPECT_FLOAT_EQ(zibbo->transform().position().z, 500);
    EXPECT_EQ(zibbo->transform().childCount(), 0);
    EXPECT_EQ(controller->CompleteDialog->Image->sprite, controller->CompleteDialog->LoseSprite);
}

TEST_F(CompleteDialogTest, TouchingTheMascotChangesItsFaceButDoesNotRestartItsClip) {
    Start(3);
    auto zibbo = controller->CompleteDialog->Zibbo;
    auto voice = zibbo->GetComponent<engine::AudioSource>();
    // 44100 samples on one channel at 44100 Hz make a clip of exactly one second, long enough to
    // be still playing at the second tap.
    voice->clip = engine::AudioClip::Create("giggle", 44100, 1, 44100);
    // Triggers fired while the scene was starting are dropped, so only the two taps are counted.
    zibbo->ClearFiredTriggers();
    Pointer pointer(w);
    pointer.Tap(zibbo->transform().position());
    ASSERT_TRUE(voice->isPlaying());
    // The second tap comes 0.3 s into the clip. A restart would keep the voice busy until about
    // 1.3 s, but the last check falls shortly after 1.05 s, when the first play is over.
    w.RunFor(0.3);
    pointer.Tap(zibbo->transform().position());
    // A tap may fire either face, so only the sum is fixed: one trigger per tap.
    int faces = zibbo->FiredCount("Smile") + zibbo->FiredCount("Wave");
    EXPECT_EQ(faces, 2);
    // Still the first play: it ends a second after the first tap, not after the second.
    w.RunFor(0.75);
    EXPECT_FALSE(voice->isPlaying());
}

}  // namespace
}  // namespace velto::test

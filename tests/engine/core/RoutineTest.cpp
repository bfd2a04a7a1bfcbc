/*
 * Coroutines written on a component are started here and then driven by stepping a test world
 * frame by frame, so each wait's end can be pinned to an exact frame or time. The routines append
 * to a shared trace or set fields on the component, and the tests read those back, together with
 * the running state of the returned handle and the captured log. A started routine runs at once up
 * to its first wait, so some expectations hold before a frame has been stepped. The later tests
 * also ask the world how long it is until the next timed wait ends and feed the answer back as the
 * frame length.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class Waiter : public Component {
  public:
    std::vector<std::string> trace;
    // Minus one means "not resumed yet", since neither the clock nor the frame counter goes below
    // zero.
    float resumedAt = -1;
    long resumedFrame = -1;
    bool reachedEnd = false;

    Routine WaitHalf() {
        co_await WaitForSeconds(0.5f);
        resumedAt = Time::time();
        resumedFrame = Time::frameCount();
    }
    // The tick is recorded before the wait, so a routine leaves one entry when it is started and
    // one more for each frame that resumes it.
    Routine Forever() {
        for (;;) {
            trace.push_back("tick");
            co_await NextFrame();
        }
    }
    Routine Child(int n) {
        trace.push_back("child start " + std::to_string(n));
        co_await WaitForSeconds(0.1f);
        trace.push_back("child end " + std::to_string(n));
    }
    // Each child must finish before the next line of the parent runs, which makes the trace a full
    // record of the order.
    Routine Parent() {
        trace.push_back("parent start");
        co_await Child(1);
        trace.push_back("parent middle");
        co_await Child(2);
        trace.push_back("parent end");
    }
    // Waiting first moves the throw out of the StartCoroutine call and into a later frame, where
    // the caller's stack can no longer catch it.
    Routine Failing() {
        co_await NextFrame();
        throw KeyNotFound("no such key");
    }
    // The child's exception comes out of the co_await expression itself, so an ordinary try block
    // around it is enough. The line after the block shows that this routine goes on running.
    Routine CatchesChild() {
        try {
            co_await Failing();
        } catch (const KeyNotFound&) {
            trace.push_back("caught");
        }
        reachedEnd = true;
    }
    Routine Phases() {
        co_await WaitForEndOfFrame();
        trace.push_back("end of frame " + std::to_string(Time::frameCount()));
        co_await WaitForFixedUpdate();
        trace.push_back("fixed");
    }
    Routine DestroysItself() {
        co_await NextFrame();
        DestroyImmediate(gameObjectRef());
        trace.push_back(
            "after destroy");  // the frame is still running; it must not be resumed later
        co_await NextFrame();
        trace.push_back("never");
    }
};

class RoutineTest : public ::testing::Test {
  protected:
    // Declared before w because members are initialised in order: the world is set up before the
    // next initialiser creates an object in it.
    velto::test::TestWorld t;
    Ref<Waiter> w = GameObject::Create("w")->AddComponent<Waiter>();
};

TEST_F(RoutineTest, HalfSecondWaitResumesOnFirstFrameAtOrAfterIt) {
    w->StartCoroutine(w->WaitHalf());
    t.Frames(29);  // 29/60 s: not yet
    EXPECT_EQ(w->resumedFrame, -1);
    t.Frame();  // 30/60 = 0.5 s
    EXPECT_EQ(w->resumedFrame, 30);
    EXPECT_NEAR(w->resumedAt, 0.5f, 1e-4);
}

TEST_F(RoutineTest, WaitWithLargeFramesResumesOnFirstFramePastIt) {
    w->StartCoroutine(w->WaitHalf());
    // After the first frame the clock stands at 0.3 s, short of 0.5. The second takes it to 0.6,
    // and that is the time the routine sees: the frame's own time, not the moment at which the
    // wait was due.
    t.Frames(2, 0.3);
    EXPECT_EQ(w->resumedFrame, 2);
    EXPECT_NEAR(w->resumedAt, 0.6f, 1e-4);
}

TEST_F(RoutineTest, NestedRoutinesRunInOrder) {
    auto h = w->StartCoroutine(w->Parent());
    // Two entries exist before any frame: starting the parent runs straight through into the first
    // child and stops at that child's wait.
    EXPECT_EQ(w->trace, (std::vector<std::string>{"parent start", "child start 1"}));
    // The two waits of 0.1 s need a little over 0.2 s of frames, so 0.5 s leaves room for rounding
    // up to whole frames.
    t.RunFor(0.5);
    EXPECT_EQ(w->trace, (std::vector<std::string>{"parent start", "child start 1", "child end 1",
                                                  "parent middle", "child start 2", "child end 2",
                                                  "parent end"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, ErrorEndsOnlyThatRoutineAndIsLogged) {
    w->StartCoroutine(w->Failing());
    auto ticking = w->StartCoroutine(w->Forever());
    t.Frames(3);
    EXPECT_EQ(t.log.errors(), (std::vector<std::string>{"KeyNotFound: no such key"}));
    EXPECT_TRUE(ticking.IsRunning());
    // One tick from the start plus one for each of the three frames. A count of four shows that
    // the other routine's error cost this one no frame.
    EXPECT_EQ(w->trace.size(), 4u);
}

TEST_F(RoutineTest, NestedErrorReachesTheAwaitingRoutine) {
    w->StartCoroutine(w->CatchesChild());
    // The child throws when the first frame resumes it. The second frame leaves room for the
    // awaiting routine to carry on.
    t.Frames(2);
    EXPECT_TRUE(w->reachedEnd);
    EXPECT_EQ(w->trace, std::vector<std::string>{"caught"});
    // An error that a routine catches is not logged, unlike the one in the test above, which left
    // its outermost routine.
    EXPECT_TRUE(t.log.errors().empty());
}

TEST_F(RoutineTest, StopAndDeactivationEndRoutines) {
    auto a = w->StartCoroutine(w->Forever());
    t.Frame();
    w->StopCoroutine(a);
    EXPECT_FALSE(a.IsRunning());
    auto b = w->StartCoroutine(w->Forever());
    w->gameObject().SetActive(false);
    EXPECT_FALSE(b.IsRunning());
    // Taken after b has started, as its first tick counts too: a's start, a's one frame and b's
    // start give three entries.
    size_t before = w->trace.size();
    t.Frames(3);
    EXPECT_EQ(w->trace.size(), before);
    w->gameObject().SetActive(true);
    t.Frames(3);
    EXPECT_EQ(w->trace.size(), before);  // not restarted by activation
}

TEST_F(RoutineTest, DestroyingTheObjectMidRoutineEndsIt) {
    auto h = w->StartCoroutine(w->DestroysItself());
    // The trace lives in the destroyed component, so watch the routine instead.
    t.Frame();
    // The reference turns false once its component is gone, while the handle can still be asked
    // about the routine.
    EXPECT_FALSE(w);
    EXPECT_FALSE(h.IsRunning());
    t.Frames(3);  // nothing left to resume; sanitizers catch a resumed dead frame
    EXPECT_TRUE(t.log.errors().empty());
}

TEST_F(RoutineTest, DestroyDuringWaitEndsRoutineAtEndOfFrame) {
    auto h = w->StartCoroutine(w->Forever());
    Destroy(w->gameObjectRef());
    t.Frame();
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, EndOfFrameAndFixedStepWaits) {
    w->StartCoroutine(w->Phases());
    // The end-of-frame wait finishes within the very frame that began after it was started, hence
    // frame 1. The routine then goes on to the fixed-step wait, which is still open when this
    // frame is over.
    t.Frame(0.01);  // no fixed step in this frame
    EXPECT_EQ(w->trace, std::vector<std::string>{"end of frame 1"});
    // The two frames add up to 0.02 s of game time, which is enough for a fixed step.
    t.Frame(0.01);  // the first fixed step comes due
    EXPECT_EQ(w->trace, (std::vector<std::string>{"end of frame 1", "fixed"}));
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefusedWithALogLine) {
    w->gameObject().SetActive(false);
    auto h = w->StartCoroutine(w->Forever());
    // A refused start still returns a handle that can be queried; it simply reports that it is not
    // running.
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(t.log.Contains("is inactive"));
}

TEST_F(RoutineTest, WaitUntilChecksEachFrame) {
    bool flag = false;
    int after = 0;
    // A static function taking pointers is used because coroutine parameters are copied into the
    // coroutine's frame. Captures of a coroutine lambda would stay in the lambda object, which may
    // be gone by the time the routine resumes.
    struct Local {
        static Routine Run(bool* f, int* out) {
            co_await WaitUntil([f] { return *f; });
            *out = static_cast<int>(Time::frameCount());
        }
    };
    w->StartCoroutine(Local::Run(&flag, &after));
    t.Frames(5);
    EXPECT_EQ(after, 0);
    flag = true;
    t.Frame();
    // The flag was set after frame 5, so frame 6 is the first whose check finds it true.
    EXPECT_EQ(after, 6);
}

// A window's frame loop sleeps between frames and wakes for the soonest timed wait: what it is
// told must make the wait end in that very frame, whatever kind the wait is and however deep.
TEST_F(RoutineTest, SecondsToNextWaitTellsWhenTheSoonestTimedWaitEnds) {
    // Infinity stands for "nothing to wake for", which lets a caller take the minimum with its own
    // limit without a special case.
    EXPECT_EQ(t.world.SecondsToNextWait(), std::numeric_limits<double>::infinity());
    w->StartCoroutine(w->Parent());  // a nested 0.1 s wait
    t.Frame(0.04);
    // The wait of 0.1 s has used up 0.04, and it is found although it belongs to the child and not
    // to the routine that was started.
    EXPECT_NEAR(t.world.SecondsToNextWait(), 0.06, 1e-6);
    Time::SetTimeScale(0.5f);  // game time runs at half speed: twice the real time left
    EXPECT_NEAR(t.world.SecondsToNextWait(), 0.12, 1e-6);
    Time::SetTimeScale(0);  // stopped game time: only real-time waits can end
    EXPECT_EQ(t.world.SecondsToNextWait(), std::numeric_limits<double>::infinity());
    struct Local {
        static Routine Real(bool* done) {
            co_await WaitForSecondsRealtime(0.125f);
            *done = true;
        }
    };
    bool realDone = false;
    w->StartCoroutine(Local::Real(&realDone));
    // The time scale is still zero here, so the answer comes from the real-time wait alone while
    // the parent's game-time wait stays frozen.
    double left = t.world.SecondsToNextWait();
    EXPECT_NEAR(left, 0.125, 1e-6);
    // The answer is used as the frame length with no margin: a value even slightly too small would
    // leave the wait open for another frame.
    t.Frame(left);
    EXPECT_TRUE(realDone);
}

TEST_F(RoutineTest, ChainedWaitsEndOnTimeWhenFramesWakeForThem) {
    struct Local {
        static Routine Chain(double* endedAt) {
            for (int i = 0; i < 4; ++i)
                co_await WaitForSeconds(0.5f);
            co_await WaitForSecondsRealtime(0.125f);
            *endedAt = Time::realtimeSinceStartup();
        }
    };
    // A negative value also keeps the stepping loop going. Each 0.5 s wait takes two frames, 0.3
    // and then 0.2, and the last wait takes one, so about nine frames are needed; the cap of 40
    // stops the loop if the routine never ends.
    double endedAt = -1;
    w->StartCoroutine(Local::Chain(&endedAt));
    // Frames of 0.3 s would overshoot every wait; waking at each end loses nothing.
    for (int i = 0; i < 40 && endedAt < 0; ++i)
        t.Frame(std::min(0.3, t.world.SecondsToNextWait()));
    // Four waits of 0.5 s and one of 0.125 s make 2.125 s. With fixed frames of 0.3 s each wait
    // would end late and the delays would add up.
    EXPECT_NEAR(endedAt, 2.125, 1e-5);
}

}  // namespace

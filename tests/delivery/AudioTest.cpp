#include "delivery/Audio.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "harness/TempFolder.h"
#include "tests/support/TestWorld.h"

namespace {

struct Started {
    std::string clip;
    double at;
};

// Notes every clip handed to the sound output, with the game time it started at.
class RecordingOutput : public engine::AudioOutput {
  public:
    // Keeps a reference to the fixture's vector, so the output has to be removed before that
    // vector goes away; TearDown does this.
    explicit RecordingOutput(std::vector<Started>& log) : log_(log) {}
    int Play(const engine::AudioClipPtr& clip, float) override {
        log_.push_back({clip->name, engine::Time::timeAsDouble()});
        return 0;
    }

  private:
    std::vector<Started>& log_;
};

// The length is given in samples at 44100 per second, so 0.5 second makes 22050.
engine::AudioClipPtr Clip(const std::string& name, float seconds) {
    auto clip = engine::AudioClip::Create(name, static_cast<long>(seconds * 44100), 1, 44100);
    clip->silent = false;  // so that the output hears it
    return clip;
}

class AudioTest : public testing::Test {
  protected:
    static constexpr double kFrame = 0.1;

    void SetUp() override {
        engine::PlayerPrefs::Open(prefsFolder.path());
        engine::AudioSource::SetOutput(std::make_unique<RecordingOutput>(started));
        world.Frame(kFrame);
        muted = engine::GameObject::Create("Muted");
        unmuted = engine::GameObject::Create("Unmuted");
        player = MakePlayer("AudioPlayer");
    }
    // The mute test ends with the master volume at 0, so it is set back to 1 for whatever runs
    // next.
    void TearDown() override {
        world.world.Clear();
        engine::AudioSource::SetOutput(nullptr);
        engine::AudioSource::SetMasterVolume(1);
        engine::PlayerPrefs::Close();
    }
    // A second player destroys itself while being added, and AddComponent then gives an empty
    // reference, hence the check. The state is applied by hand because the two indicator objects
    // are assigned only after the component exists.
    engine::Ref<Audio> MakePlayer(const std::string& name) {
        auto object = engine::GameObject::Create(name);
        auto audio = object->AddComponent<Audio>();
        if (audio) {
            audio->changeAudioStateMuted = muted;
            audio->changeAudioStateUnuted = unmuted;
            audio->updateAudioState();
        }
        return audio;
    }
    // Joins the names in starting order, so "AB" means A and then B; one-letter names keep this
    // unambiguous.
    std::string Order() const {
        std::string out;
        for (auto& s : started)
            out += s.clip;
        return out;
    }
    double Now() const { return engine::Time::timeAsDouble(); }

    velto::test::TempFolder prefsFolder;
    std::vector<Started> started;
    velto::test::TestWorld world;
    engine::Ref<engine::GameObject> muted, unmuted;
    engine::Ref<Audio> player;
};

// Each clip is followed by a gap of 0.2 second. A lasts 1.0, so B starts at 1.2; B lasts 2.0, so
// the callback comes 2.2 after that, and the gap is kept after the last clip too.
TEST_F(AudioTest, QueuedClipsFollowEachOtherWithAGap) {
    auto a = Clip("A", 1.0f), b = Clip("B", 2.0f);
    double calledAt = -1;
    double t0 = Now();
    player->PlayQueued({a, b}, [&] { calledAt = Now(); });
    ASSERT_EQ(started.size(), 1u) << "the first clip starts before PlayQueued returns";
    EXPECT_TRUE(player->Playing);
    world.RunFor(5.0, kFrame);
    ASSERT_EQ(Order(), "AB");
    EXPECT_NEAR(started[0].at, t0, 1e-6);
    EXPECT_NEAR(started[1].at - started[0].at, 1.2, 1e-6);
    EXPECT_NEAR(calledAt - started[1].at, 2.2, 1e-6);
    EXPECT_FALSE(player->Playing);
    EXPECT_FALSE(player->callback);
}

TEST_F(AudioTest, AClipStillWaitingIsNotQueuedTwice) {
    auto a = Clip("A", 0.5f), b = Clip("B", 0.5f);
    struct Row {
        std::vector<engine::AudioClipPtr> clips;
        std::string played;
    };
    // Only clips still waiting count as duplicates. In {a, b, b} the second b finds b waiting and
    // is dropped. In {a, a} the first a has already left the queue to play, so the second is
    // accepted, and likewise the last a in {a, b, a}.
    for (const Row& row : {Row{{a, b, b}, "AB"}, Row{{a, a}, "AA"}, Row{{a, b, a}, "ABA"}}) {
        started.clear();
        player->PlayQueued(row.clips);
        world.RunFor(3.0, kFrame);
        EXPECT_EQ(Order(), row.played);
    }
}

// With nothing to play the callback is neither called nor dropped. It runs after the next queue,
// even though that call passes none, and is then used up.
TEST_F(AudioTest, EmptyQueueKeepsItsCallbackForALaterRun) {
    int calls = 0;
    player->PlayQueued({}, [&] { ++calls; });
    world.RunFor(1.0, kFrame);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(started.empty());
    player->PlayQueued(Clip("A", 0.3f));
    world.RunFor(1.0, kFrame);
    EXPECT_EQ(calls, 1);
    player->PlayQueued(Clip("B", 0.3f));
    world.RunFor(1.0, kFrame);
    EXPECT_EQ(calls, 1) << "the callback is used once";
}

// The new queue starts at once, half a second into A, which has a full second to play. The waiting
// C and the first callback are discarded.
TEST_F(AudioTest, ReplacingTheQueueDropsTheOldCallbackAndOverlaps) {
    int first = 0, second = 0;
    player->PlayQueued({Clip("A", 1.0f), Clip("C", 1.0f)}, [&] { ++first; });
    world.RunFor(0.5, kFrame);
    double replacedAt = Now();
    player->PlayQueued({Clip("B", 1.0f)}, [&] { ++second; });
    ASSERT_EQ(Order(), "AB");
    EXPECT_NEAR(started[1].at, replacedAt, 1e-6);
    world.RunFor(4.0, kFrame);
    EXPECT_EQ(Order(), "AB");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// The callback is cleared after it has run, which also removes the one it has just set. The clip
// queued from inside still plays.
TEST_F(AudioTest, CallbackThatQueuesAgainHasItsNewCallbackCleared) {
    int inner = 0;
    player->PlayQueued({Clip("A", 0.3f)},
                       [&] { player->PlayQueued({Clip("B", 0.3f)}, [&] { ++inner; }); });
    world.RunFor(3.0, kFrame);
    EXPECT_EQ(Order(), "AB");
    EXPECT_EQ(inner, 0);
    EXPECT_FALSE(player->Playing);
}

// A has already left the buffer when the queue is stopped, so the one clip remaining is B.
TEST_F(AudioTest, StoppingTheQueueKeepsBufferAndCallback) {
    int calls = 0;
    player->PlayQueued({Clip("A", 1.0f), Clip("B", 1.0f)}, [&] { ++calls; });
    player->stopPlayingQueue();
    world.RunFor(3.0, kFrame);
    EXPECT_EQ(Order(), "A");
    EXPECT_FALSE(player->Playing);
    EXPECT_EQ(player->Buffer.size(), 1u);
    EXPECT_TRUE(player->callback);
    EXPECT_EQ(calls, 0);
}

// Empty clips are passed over without taking up the queue, and the callback still comes although
// the last entry is empty. The next clip then starts at once.
TEST_F(AudioTest, MissingClipsNeverStallTheQueue) {
    int calls = 0;
    player->Play(nullptr);
    player->PlayQueued({nullptr, Clip("A", 0.3f), nullptr}, [&] { ++calls; });
    world.RunFor(1.0, kFrame);
    EXPECT_EQ(Order(), "A");
    EXPECT_EQ(calls, 1);
    player->PlayQueued(Clip("B", 0.3f));
    EXPECT_EQ(Order(), "AB");
}

TEST_F(AudioTest, OneShotObjectLingersHalfASecond) {
    player->Play(Clip("A", 1.0f));
    auto shot = engine::GameObject::Find("OneShotAudio");
    ASSERT_TRUE(shot);
    auto source = shot->GetComponent<engine::AudioSource>();
    EXPECT_EQ(source->priority, 10);
    EXPECT_FLOAT_EQ(source->volume, 1);
    EXPECT_TRUE(source->isPlaying());
    // The clip ends at 1.0 second and its object goes at 1.5. At 1.4 the object exists but is
    // silent; one more frame removes it and the reference reads as empty.
    world.RunFor(1.4, kFrame);
    EXPECT_TRUE(shot);
    EXPECT_FALSE(source->isPlaying());
    world.RunFor(0.1, kFrame);
    EXPECT_FALSE(shot);
}

TEST_F(AudioTest, MutePreference) {
    struct Row {
        int stored;
        bool on;
    };
    // Only a stored 1 means sound on; other values, such as 2 or -1, mute. Exactly one of the two
    // indicator objects is active at a time.
    for (Row row : {Row{1, true}, Row{0, false}, Row{2, false}, Row{-1, false}}) {
        engine::PlayerPrefs::SetInt("AudioPlaying", row.stored);
        player->updateAudioState();
        EXPECT_EQ(engine::AudioSource::masterVolume(), row.on ? 1.0f : 0.0f) << row.stored;
        EXPECT_EQ(unmuted->activeSelf(), row.on) << row.stored;
        EXPECT_EQ(muted->activeSelf(), !row.on) << row.stored;
    }
    // Setting the state both saves the preference and applies it at once, without a separate
    // update.
    player->setAudioState(true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("AudioPlaying"), 1);
    EXPECT_EQ(engine::AudioSource::masterVolume(), 1.0f);
    player->setAudioState(false);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("AudioPlaying"), 1 - 1);
    EXPECT_TRUE(muted->activeSelf());
}

// The later player disappears together with its object, and the first one stays the instance, also
// after another frame has passed.
TEST_F(AudioTest, OnePlayerForTheWholeRun) {
    EXPECT_EQ(Audio::Instance(), player);
    auto second = MakePlayer("LaterPlayer");
    EXPECT_FALSE(second) << "the copy is destroyed at once";
    EXPECT_FALSE(engine::GameObject::Find("LaterPlayer"));
    EXPECT_EQ(Audio::Instance(), player);
    world.Frame(kFrame);
    EXPECT_EQ(Audio::Instance(), player);
    EXPECT_TRUE(player);
}

}  // namespace

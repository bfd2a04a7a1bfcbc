#include <gtest/gtest.h>

#include <SDL2/SDL_mixer.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/backends/sdl/SdlAudioOutput.h"
#include "engine/core/GameObject.h"
#include "tests/support/MediaBytes.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// A PCM WAV of `frames` frames of silence.
std::string Wav(int channels, int rate, int bits, uint32_t frames) {
    return velto::test::WavBytes(frames, static_cast<uint32_t>(rate),
                                 static_cast<uint32_t>(channels), static_cast<uint32_t>(bits));
}

TEST(AudioClip, LengthsOfWavAndOggFiles) {
    struct Case {
        int channels, rate, bits;
        uint32_t frames;
        float seconds;
    };
    for (Case c : {Case{1, 44100, 16, 44100, 1.0f}, Case{2, 22050, 16, 11025, 0.5f},
                   Case{1, 8000, 8, 12000, 1.5f}}) {
        auto clip = AudioClip::FromBytes(
            "w", std::make_shared<const std::string>(Wav(c.channels, c.rate, c.bits, c.frames)));
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->channels, c.channels);
        EXPECT_EQ(clip->frequency, c.rate);
        EXPECT_EQ(clip->samples, static_cast<long>(c.frames));
        EXPECT_FLOAT_EQ(clip->length(), c.seconds);
    }
    auto ogg = AudioClip::FromFile("tone", VELTO_AUDIO_DATA "/tone.ogg");
    ASSERT_TRUE(ogg);
    EXPECT_EQ(ogg->name, "tone");
    EXPECT_EQ(ogg->channels, 1);
    EXPECT_EQ(ogg->frequency, 22050);
    EXPECT_NEAR(ogg->length(), 0.75f, 0.001f);
    EXPECT_FALSE(AudioClip::FromBytes("junk", std::make_shared<const std::string>("RIFF....WAVE")));
}

TEST(AudioSource, SilentClipPlaysForItsLengthOnTheVirtualClock) {
    velto::test::TestWorld t;
    auto source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->clip = AudioClip::Create("silence", 2 * 44100, 1, 44100);
    EXPECT_FLOAT_EQ(source->clip->length(), 2.0f);
    source->Play();
    t.RunFor(1.9);
    EXPECT_TRUE(source->isPlaying());
    t.RunFor(0.2);
    EXPECT_FALSE(source->isPlaying());
}

// The mixer on SDL's dummy driver: real decoding and channels, no sound card.
struct DummyAudio : ::testing::Test {
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override {
        AudioSource::SetOutput(nullptr);
        AudioSource::SetMasterVolume(1);
    }
};

TEST_F(DummyAudio, MasterVolumeMutesEverythingAndStopIsPerSound) {
    velto::test::TestWorld t;
    auto owned = std::make_unique<SdlAudioOutput>();
    ASSERT_TRUE(owned->opened());
    SdlAudioOutput& out = *owned;
    AudioSource::SetOutput(std::move(owned));
    auto clip = AudioClip::FromFile("tone", VELTO_AUDIO_DATA "/tone.ogg");
    int a = out.Play(clip, 1);
    int b = out.Play(clip, 0.5f);
    ASSERT_GE(a, 0);
    EXPECT_TRUE(out.IsMixing(a));
    EXPECT_TRUE(out.IsMixing(b));
    out.Stop(a);
    EXPECT_FALSE(out.IsMixing(a));
    EXPECT_TRUE(out.IsMixing(b));

    AudioSource::SetMasterVolume(0);
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
    AudioSource::SetMasterVolume(2);  // clamped
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
    EXPECT_EQ(out.Play(AudioClip::Create("silence", 100, 1, 44100), 1), -1)
        << "a silent clip reached the mixer";
}

TEST_F(DummyAudio, AVolumeChangedWhilePlayingReachesTheMixer) {
    velto::test::TestWorld t;
    AudioSource::SetOutput(std::make_unique<SdlAudioOutput>());
    auto source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->clip = AudioClip::FromFile("tone", VELTO_AUDIO_DATA "/tone.ogg");
    source->loop = true;
    source->Play();
    int channel = -1;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch)) channel = ch;
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
    source->volume = 0.25f;
    t.Frame();
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 4);
}

}  // namespace

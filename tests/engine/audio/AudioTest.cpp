#include <gtest/gtest.h>

#include <SDL2/SDL_mixer.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/LeadingSilence.h"
#include "engine/backends/sdl/SdlAudioOutput.h"
#include "engine/core/GameObject.h"
#include "harness/TempFolder.h"
#include "tests/support/MediaBytes.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// A PCM WAV of `frames` frames of silence.
std::string Wav(int channels, int rate, int bits, uint32_t frames) {
    // WavBytes takes the frame count first and the channel count third, unlike this helper's own
    // order.
    return velto::test::WavBytes(frames, static_cast<uint32_t>(rate),
                                 static_cast<uint32_t>(channels), static_cast<uint32_t>(bits));
}

TEST(AudioClip, LengthsOfWavAndOggFiles) {
    struct Case {
        int channels, rate, bits;
        uint32_t frames;
        float seconds;
    };
    // The length is frames over rate, whatever the channel count: 11025 / 22050 gives 0.5 s for
    // the stereo case, and its samples stay 11025, not doubled.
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
    // Twelve bytes that name the format but hold no chunks give an empty handle.
    EXPECT_FALSE(AudioClip::FromBytes("junk", std::make_shared<const std::string>("RIFF....WAVE")));
}

// A recording's header may say anything: what cannot be played is refused, quickly, without a
// division by zero or an offset that wraps around and reads the same chunk for ever.
TEST(AudioClip, UntrustedWavAndOggHeadersAreRefused) {
    // Writes little-endian over bytes already there, so the string must reach at least to at + 3.
    auto put32 = [](std::string& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto put16 = [](std::string& b, size_t at, uint16_t v) {
        b[at] = static_cast<char>(v & 0xff);
        b[at + 1] = static_cast<char>(v >> 8);
    };
    // The unchanged bytes are loaded at the end of the test, which shows that each refusal comes
    // from the patched field and not from the base file.
    const std::string good = Wav(1, 44100, 16, 100);
    // Offsets in the plain header: channels 22, rate 24, bits 34, fmt size 16.
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Below 8 bits an integer division by 8 gives zero bytes per sample, and 12 is not a whole
    // number of bytes.
    for (uint16_t bits : {0, 1, 4, 7, 12, 40}) {
        std::string b = good;
        put16(b, 34, bits);
        cases.push_back({"bits per sample", b});
    }
    {
        std::string b = good;
        put16(b, 22, 0);
        cases.push_back({"no channels", b});
        b = good;
        put16(b, 22, 300);
        cases.push_back({"300 channels", b});
        b = good;
        put32(b, 24, 0);
        cases.push_back({"rate 0", b});
        b = good;
        // Four bytes hold only the format tag and the channel count, so rate and bits would lie
        // outside the chunk.
        put32(b, 16, 4);
        cases.push_back({"fmt chunk shorter than its fields", b});
    }
    // The chunk starts at 12 with 8 bytes of header: 12 + 8 + 0xFFFFFFF8 is 2^32 + 12, which is 12
    // again in 32 bits. 0xFFFFFFF7 gets there once padded to an even size, and 0xFFFFFFFF padded
    // becomes 0.
    for (uint32_t size : {0xFFFFFFF8u, 0xFFFFFFF7u, 0xFFFFFFFFu}) {
        // An unknown chunk before "fmt " whose size sends the offset round to itself.
        std::string b = good.substr(0, 12) + "junk" + std::string(4, '\0') + good.substr(12);
        // The inserted chunk has its name at 12 and its size at 16, where the size of "fmt " was
        // before.
        put32(b, 16, size);
        cases.push_back({"chunk size near 2^32", b});
    }
    {
        std::string ogg =
            "OggS" + std::string(22, '\0') + std::string(1, '\1') + std::string(1, 30);
        // A Vorbis identification packet: type 1, version 0, one channel, then the rate 0x5622,
        // which is 22050. The length is passed with the rate's bytes because the literal holds
        // zeros.
        ogg += std::string(1, '\1') + "vorbis" + std::string(4, '\0') + std::string(1, '\1');
        ogg += std::string("\x22\x56\0\0", 4) + std::string(20, '\0');
        // The eight 0xff bytes are a granule position of -1, Ogg's mark for a page on which no
        // packet ends, so no length can be taken from it.
        std::string tail = "OggS" + std::string(2, '\0') + std::string(8, '\xff');
        cases.push_back({"ogg without an end", ogg + tail});
    }
    for (const Case& c : cases)
        EXPECT_FALSE(AudioClip::FromBytes("bad", std::make_shared<const std::string>(c.bytes)))
            << c.what;
    EXPECT_TRUE(AudioClip::FromBytes("good", std::make_shared<const std::string>(good)));
}

TEST(AudioSource, SilentClipPlaysForItsLengthOnTheVirtualClock) {
    velto::test::TestWorld t;
    auto source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    // 88200 samples at 44100 Hz last 2 s, so the checks at 1.9 s and 2.1 s fall on either side of
    // the end.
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
    // SDL reads the variable when audio is opened, so it must be set before a test constructs its
    // SdlAudioOutput.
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
    // Taken before the move: ownership goes to AudioSource but the object stays where it is, so
    // the reference holds until TearDown replaces the output.
    SdlAudioOutput& out = *owned;
    AudioSource::SetOutput(std::move(owned));
    auto clip = AudioClip::FromFile("tone", VELTO_AUDIO_DATA "/tone.ogg");
    int a = out.Play(clip, 1);
    int b = out.Play(clip, 0.5f);
    ASSERT_GE(a, 0);
    EXPECT_TRUE(out.IsMixing(a));
    EXPECT_TRUE(out.IsMixing(b));
    // Both channels play the same clip, so stopping by clip instead of by channel would silence b
    // too.
    out.Stop(a);
    EXPECT_FALSE(out.IsMixing(a));
    EXPECT_TRUE(out.IsMixing(b));

    AudioSource::SetMasterVolume(0);
    // An argument of -1 asks SDL_mixer for the volume without changing it.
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
    // Looping keeps the channel busy, so the clip cannot run out before the volume is read.
    source->loop = true;
    source->Play();
    int channel = -1;
    // AudioSource does not hand out its channel here, so the test looks for the one that is
    // playing; -1 only asks for the number of channels.
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch)) channel = ch;
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
    source->volume = 0.25f;
    // The field is a plain assignment, so the mixer hears of it when a frame runs: 128 / 4 is 32.
    t.Frame();
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 4);
}

}  // namespace

namespace {

TEST(LeadingSilence, FramesBeforeTheFirstAudibleSampleOfAnyChannel) {
    struct Case {
        const char* what;
        std::vector<std::int16_t> samples;
        int channels;
        std::size_t frames;
    };
    const int quiet = kSilenceLevel - 1;
    const std::vector<Case> cases = {
        {"nothing", {}, 2, 0},
        {"sound at once", {900, -900, 0, 0}, 2, 0},
        {"silence then sound", {0, 0, 0, 0, 0, 0, 700, 700}, 2, 3},
        {"sound in the right channel only", {0, 0, 0, 0, 0, 500}, 2, 2},
        {"a negative sample is as loud", {0, 0, 0, -kSilenceLevel}, 1, 3},
        {"just under the level is silence", {static_cast<std::int16_t>(quiet), 0, 40}, 1, 2},
        {"never audible: played whole", {0, static_cast<std::int16_t>(quiet), 0, 0}, 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeadingSilentFrames(c.samples, c.channels), c.frames) << c.what;
}

// The mixer on SDL's disk driver (buffers a millisecond apart), every mixed buffer kept.
struct MixedStream : ::testing::Test {
    velto::test::TempFolder folder;
    std::mutex lock;
    std::vector<std::vector<std::int16_t>> buffers;

    static void Keep(void* self, Uint8* stream, int bytes) {
        auto* me = static_cast<MixedStream*>(self);
        const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
        std::lock_guard<std::mutex> hold(me->lock);
        me->buffers.emplace_back(samples, samples + bytes / 2);
    }
    std::size_t Count() {
        std::lock_guard<std::mutex> hold(lock);
        return buffers.size();
    }
    // Waits (at most 10 s of the mixer's own real time) until there are n buffers.
    bool WaitFor(std::size_t n) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Count() < n && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Count() >= n;
    }
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (folder / "stream.raw").c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
    }
    void TearDown() override {
        Mix_SetPostMix(nullptr, nullptr);
        unsetenv("SDL_DISKAUDIODELAY");
    }
};

// 16-bit stereo at the mixer's rate: 50 ms of silence, then a square wave.
AudioClipPtr LateStartingClip() {
    constexpr uint32_t kLead = 2205, kFrames = 8820;
    std::string wav = velto::test::WavBytes(kFrames, 44100, 2, 16);
    auto* data = reinterpret_cast<std::int16_t*>(wav.data() + 44);
    for (uint32_t i = kLead; i < kFrames; ++i)
        data[2 * i] = data[2 * i + 1] = (i / 50) % 2 ? 8000 : -8000;
    return AudioClip::FromBytes("late", std::make_shared<const std::string>(wav));
}

TEST_F(MixedStream, APlayedSoundOpensTheVeryNextBufferAndALoopKeepsItsSilence) {
    SdlAudioOutput out;
    ASSERT_TRUE(out.opened());
    Mix_SetPostMix(&MixedStream::Keep, this);
    auto clip = LateStartingClip();
    ASSERT_TRUE(clip);
    out.Prepare(clip);
    ASSERT_TRUE(WaitFor(3)) << "the mixer made no buffers";

    // Play takes the mixer's lock, so it falls between two buffers: the first one after it
    // begins with the clip's first sound.
    std::size_t next = Count();
    ASSERT_GE(out.Play(clip, 1), 0);
    std::size_t after = Count();
    ASSERT_TRUE(WaitFor(after + 1));
    {
        std::lock_guard<std::mutex> hold(lock);
        std::size_t first = next;
        while (first < after && buffers[first][0] == 0)
            ++first;
        EXPECT_EQ(buffers[first][0], -8000) << "the sound did not start the next buffer";
        for (std::size_t b = next; b < first; ++b)
            for (std::int16_t v : buffers[b])
                EXPECT_EQ(v, 0);
    }
    Mix_HaltChannel(-1);

    ASSERT_TRUE(WaitFor(Count() + 2));
    next = Count();
    ASSERT_GE(out.PlayLooping(clip, 1), 0);
    // 50 ms of silence is four buffers and more.
    ASSERT_TRUE(WaitFor(next + 8));
    std::lock_guard<std::mutex> hold(lock);
    for (std::size_t b = next; b < next + 3; ++b)
        EXPECT_EQ(buffers[b][0], 0) << "a loop lost the silence at its start";
    bool heard = false;
    for (std::size_t b = next + 3; b < buffers.size(); ++b)
        for (std::int16_t v : buffers[b])
            heard = heard || v != 0;
    EXPECT_TRUE(heard) << "the loop was never heard";
}

}  // namespace

/*
 * Tests a queue that places pushed sound by its frame position and hands it out in order, filling
 * what is absent with silence. Push takes a start position, the bytes and a count of frames, while
 * front and end tell the next position to be played and the end of what is queued. Most tests use
 * one-byte frames, so the expected output can be read as a list of numbers.
 */
#include "engine/backends/sdl/VideoSoundQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using engine::VideoSoundQueue;

// One byte per sample frame, numbered from 1, so every frame's place can be read back.
std::vector<std::uint8_t> Frames(std::uint8_t first, int count) {
    // The cast wraps past 255, so numbers stay distinct only within that range; the largest used
    // here is 199 + 6 = 205.
    std::vector<std::uint8_t> v;
    for (int i = 0; i < count; ++i)
        v.push_back(static_cast<std::uint8_t>(first + i));
    return v;
}

std::vector<std::uint8_t> Pull(VideoSoundQueue& q, std::size_t frames,
                               std::size_t* sound = nullptr) {
    // Filled with a value none of the tests expect, so a byte the queue failed to write, silence
    // included, shows up in the comparison.
    std::vector<std::uint8_t> out(frames * q.frameBytes(), 0xEE);
    std::size_t got = q.Pull(out.data(), frames);
    if (sound) *sound = got;
    return out;
}

TEST(VideoSoundQueue, SoundComesOutInOrderAndTheFrontMovesOn) {
    VideoSoundQueue q(1, 0);
    auto a = Frames(1, 4), b = Frames(5, 4);
    q.Push(0, a.data(), a.size());
    q.Push(4, b.data(), b.size());
    EXPECT_EQ(q.end(), 8);
    std::size_t sound = 0;
    EXPECT_EQ(Pull(q, 3, &sound), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(sound, 3u);
    EXPECT_EQ(q.front(), 3);
    EXPECT_EQ(Pull(q, 5), (std::vector<std::uint8_t>{4, 5, 6, 7, 8}));
}

TEST(VideoSoundQueue, AHoleInTheTimestampsIsSilence) {
    VideoSoundQueue q(1, 0);
    auto a = Frames(1, 2);
    // Nothing was pushed for frames 0 to 2, so the queue has to make up three silent frames before
    // the sound.
    q.Push(3, a.data(), a.size());
    EXPECT_EQ(Pull(q, 5), (std::vector<std::uint8_t>{0, 0, 0, 1, 2}));
}

TEST(VideoSoundQueue, ADeviceThatRanDryHearsSilenceAndLateSoundIsDropped) {
    VideoSoundQueue q(1, 0);
    // Starts at a wrong value so that the zero below must have been written by the pull.
    std::size_t sound = 9;
    EXPECT_EQ(Pull(q, 4, &sound), (std::vector<std::uint8_t>(4, 0)));
    EXPECT_EQ(sound, 0u);
    // The front moves on even though nothing was queued, and end follows it. That is what makes
    // sound for the missed frames count as late.
    EXPECT_EQ(q.front(), 4);
    EXPECT_EQ(q.end(), 4);
    // Sound for frames 2..7 arrives after 0..3 were heard: only 4..7 is still to come.
    auto late = Frames(1, 6);
    q.Push(2, late.data(), late.size());
    EXPECT_EQ(Pull(q, 4, &sound), (std::vector<std::uint8_t>{3, 4, 5, 6}));
    EXPECT_EQ(sound, 4u);
    // Wholly late sound changes nothing.
    q.Push(0, late.data(), 3);
    EXPECT_EQ(q.end(), 8);
}

TEST(VideoSoundQueue, SoundForAMomentAlreadyQueuedIsNotPlayedTwice) {
    VideoSoundQueue q(1, 0);
    auto a = Frames(1, 4), b = Frames(20, 4);
    q.Push(0, a.data(), a.size());
    q.Push(2, b.data(), b.size());
    // Frames 2 and 3 keep their first values 3 and 4; the second push, which covers 2 to 5, adds
    // only its last two, 22 and 23.
    EXPECT_EQ(Pull(q, 6), (std::vector<std::uint8_t>{1, 2, 3, 4, 22, 23}));
}

TEST(VideoSoundQueue, WholeFramesOfSeveralBytesAndTheFormatsOwnSilence) {
    VideoSoundQueue q(4, 0x80);  // two channels of 16 bits, say; unsigned silence
    std::vector<std::uint8_t> a = {1, 2, 3, 4, 5, 6, 7, 8};
    // The count is 2 frames, not 8 bytes, so with a start at 1 the end is 3.
    q.Push(1, a.data(), 2);
    EXPECT_EQ(q.end(), 3);
    EXPECT_EQ(Pull(q, 4), (std::vector<std::uint8_t>{0x80, 0x80, 0x80, 0x80, 1, 2, 3, 4, 5, 6, 7, 8,
                                                     0x80, 0x80, 0x80, 0x80}));
}

TEST(VideoSoundQueue, KeepsItsPlaceOverMuchPushingAndPulling) {
    // Round r puts 7 frames valued r, r+1, ..., so the frame at p is worth p / 7 + p % 7.
    auto worth = [](std::int64_t p) { return static_cast<std::uint8_t>(p / 7 + p % 7); };
    VideoSoundQueue q(1, 0);
    for (int round = 0; round < 200; ++round) {
        auto a = Frames(static_cast<std::uint8_t>(round), 7);
        // Each round adds 7 frames and takes 5, so the backlog grows by 2 a round, up to 400 after
        // 200 rounds. Position 10, for example, lies in round 1 and is worth 10 / 7 + 10 % 7 = 4.
        q.Push(round * 7, a.data(), a.size());
        std::int64_t from = q.front();
        auto out = Pull(q, 5);
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], worth(from + static_cast<std::int64_t>(i))) << "round " << round;
    }
    EXPECT_EQ(q.front(), 1000);
    EXPECT_EQ(q.end(), 1400);
}

}  // namespace

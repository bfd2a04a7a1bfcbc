#pragma once
// The sound of a playing video as a timeline of sample frames (one sample for every channel). The
// decoder puts sound at the place its timestamps give; the audio device takes it from the front at
// its own pace. Both ends may be on different threads.
//
// The front moves on whether or not sound is there: a device that ran dry hears silence, and sound
// that arrives for a moment already heard is dropped, so the sound never falls behind the
// picture. A hole in the timestamps is heard as silence.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

class VideoSoundQueue {
  public:
    // frameBytes: bytes of one sample frame; silence: the byte value of silence in the format.
    VideoSoundQueue(int frameBytes, std::uint8_t silence);

    // Puts `frames` sample frames at timeline position `at`.
    void Push(std::int64_t at, const std::uint8_t* bytes, std::size_t frames);
    // Fills `frames` sample frames (silence where there is no sound) and moves the front on by as
    // many. Returns how many of them were sound.
    std::size_t Pull(std::uint8_t* out, std::size_t frames);

    // The position the device will take next.
    std::int64_t front() const;
    // Where the sound put so far ends (never before the front).
    std::int64_t end() const;
    int frameBytes() const { return frameBytes_; }

  private:
    mutable std::mutex mutex_;
    int frameBytes_;
    std::uint8_t silence_;
    std::vector<std::uint8_t> bytes_;  // the sound from `front_` on, starting at `first_`
    std::size_t first_ = 0;
    std::int64_t front_ = 0;
};

}  // namespace engine

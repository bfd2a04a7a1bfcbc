/*
 * Keeps decoded sound as bytes in one vector that Push extends at the tail and Pull consumes from
 * first_, each under mutex_. front_ is the timeline position of the byte at first_, so the tail is
 * front_ plus the frames held.
 */
#include "engine/backends/sdl/VideoSoundQueue.h"

#include <algorithm>
#include <cstring>

namespace engine {

// At least 1, because the frame counts are found by dividing by it.
VideoSoundQueue::VideoSoundQueue(int frameBytes, std::uint8_t silence)
    : frameBytes_(std::max(frameBytes, 1)), silence_(silence) {}

void VideoSoundQueue::Push(std::int64_t at, const std::uint8_t* bytes, std::size_t frames) {
    std::lock_guard lock(mutex_);
    // With the front at 100 and 50 frames held the tail is 150: 20 frames put at 140 keep only
    // their last 10, and put at 160 they follow 10 frames of silence.
    auto held = static_cast<std::int64_t>((bytes_.size() - first_) / frameBytes_);
    std::int64_t tail = front_ + held;
    std::int64_t from = std::max(at, tail);  // what is already on the timeline is not put again
    std::int64_t to = at + static_cast<std::int64_t>(frames);
    if (to <= from) return;
    // Consumed bytes are let go only now and then, so the device's side stays a plain copy.
    if (first_ > bytes_.size() / 2) {
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(first_));
        first_ = 0;
    }
    bytes_.insert(bytes_.end(), static_cast<std::size_t>(from - tail) * frameBytes_, silence_);
    const std::uint8_t* start = bytes + static_cast<std::size_t>(from - at) * frameBytes_;
    bytes_.insert(bytes_.end(), start, start + static_cast<std::size_t>(to - from) * frameBytes_);
}

std::size_t VideoSoundQueue::Pull(std::uint8_t* out, std::size_t frames) {
    std::lock_guard lock(mutex_);
    std::size_t wanted = frames * frameBytes_;
    std::size_t have = std::min(wanted, bytes_.size() - first_);
    if (have) std::memcpy(out, bytes_.data() + first_, have);
    std::memset(out + have, silence_, wanted - have);
    first_ += have;
    // Once all is read, clearing moves no bytes and keeps the capacity for the next Push.
    if (first_ == bytes_.size()) {
        bytes_.clear();
        first_ = 0;
    }
    front_ += static_cast<std::int64_t>(frames);
    return have / frameBytes_;
}

std::int64_t VideoSoundQueue::front() const {
    std::lock_guard lock(mutex_);
    return front_;
}

std::int64_t VideoSoundQueue::end() const {
    std::lock_guard lock(mutex_);
    return front_ + static_cast<std::int64_t>((bytes_.size() - first_) / frameBytes_);
}

}  // namespace engine

#pragma once
// Where a decoded clip's sound begins. The recordings start with a few tens of milliseconds of
// silence (room the encoder and the loudness pass need before an onset); played from the top, a
// tap's answer would wait through it.

#include <cstddef>
#include <cstdint>
#include <span>

namespace engine {

// Quieter than this is silence: 0.1 % of full scale, where the recordings' own trimming draws the
// line between silence and sound.
constexpr int kSilenceLevel = 33;

// Frames of interleaved 16-bit samples before the first sample of any channel at kSilenceLevel or
// louder; 0 for a clip that is never that loud, which is played as it is.
std::size_t LeadingSilentFrames(std::span<const std::int16_t> samples, int channels);

}  // namespace engine

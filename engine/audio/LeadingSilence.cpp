#include "engine/audio/LeadingSilence.h"

#include <cstdlib>

namespace engine {

std::size_t LeadingSilentFrames(std::span<const std::int16_t> samples, int channels) {
    if (channels <= 0) return 0;
    const auto width = static_cast<std::size_t>(channels);
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::abs(static_cast<int>(samples[i])) >= kSilenceLevel) return i / width;
    return 0;
}

}  // namespace engine

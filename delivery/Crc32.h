#pragma once
// The zip CRC-32 (zlib's), which every read of a bundle entry checks. Where the processor can
// multiply without carries, 64 bytes are folded at a time: several times faster than the
// table-driven zlib, which serves for short texts and on other processors.

#include <cstdint>
#include <string_view>

namespace Crc32 {

// The same value as zlib's crc32(0, bytes, size).
std::uint32_t Of(std::string_view bytes);

}  // namespace Crc32

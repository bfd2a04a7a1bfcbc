#pragma once
// Message signing and random numbers for the web service client, backed by OpenSSL.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Crypto {
  public:
    // HMAC-SHA256 of message under key, as 64 lower-case hex digits. Both are taken as raw bytes;
    // an empty key is valid.
    static std::string HmacSha256Hex(std::string_view key, std::string_view message);

    // n bytes from the operating system's cryptographic generator. Throws std::runtime_error (after
    // logging) when the generator cannot deliver: a weak fallback would be worse than stopping.
    static std::vector<std::uint8_t> RandomBytes(std::size_t n);

    // Lower-case hex, two digits per byte, no separators.
    static std::string ToHex(std::span<const std::uint8_t> bytes);
    static std::string ToHex(std::string_view bytes);
};

}  // namespace engine

/*
 * Computes keyed digests, draws random bytes and writes bytes as hex. HmacSha256Hex passes its raw
 * digest to the span form of ToHex, which the string form also ends in. When OpenSSL fails, its
 * error text is logged and thrown as std::runtime_error, so a caller gets a full result or an
 * exception. No state is kept between calls.
 */
#include "engine/crypto/Crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "engine/core/Debug.h"

namespace engine {
namespace {
std::string OpenSslErrorText() {
    // Takes the oldest entry off this thread's error queue, so a second call for the same failure
    // would give a different text.
    unsigned long code = ERR_get_error();
    if (code == 0) return "unknown OpenSSL error";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}
}  // namespace

std::string Crypto::HmacSha256Hex(std::string_view key, std::string_view message) {
    // OpenSSL wants a non-null pointer even for an empty key or message.
    static const unsigned char kNothing = 0;
    const auto* keyBytes =
        key.empty() ? &kNothing : reinterpret_cast<const unsigned char*>(key.data());
    const auto* messageBytes =
        message.empty() ? &kNothing : reinterpret_cast<const unsigned char*>(message.data());
    // HMAC takes the key length as an int, so a larger size would not survive the cast below. The
    // message length is passed as a size_t and needs no such check.
    if (key.size() > static_cast<std::size_t>(INT_MAX)) {
        Debug::LogError("[Crypto] HMAC key too long");
        throw std::runtime_error("HMAC key too long");
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), keyBytes, static_cast<int>(key.size()), messageBytes, message.size(),
             digest, &length) == nullptr) {
        std::string why = OpenSslErrorText();
        Debug::LogError("[Crypto] HMAC-SHA256 failed: " + why);
        throw std::runtime_error("HMAC-SHA256 failed: " + why);
    }
    // SHA-256 sets length to 32, so only that part of the larger buffer is encoded.
    return ToHex(std::span<const std::uint8_t>(digest, length));
}

std::vector<std::uint8_t> Crypto::RandomBytes(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    std::size_t done = 0;
    // RAND_bytes takes an int count; large requests go in slices.
    while (done < n) {
        // At most 1,048,576 bytes a slice: n = 2,500,000 takes two full slices and one of 402,848.
        // With n = 0 the loop is skipped.
        std::size_t slice = std::min<std::size_t>(n - done, 1u << 20);
        if (RAND_bytes(bytes.data() + done, static_cast<int>(slice)) != 1) {
            std::string why = OpenSslErrorText();
            Debug::LogError("[Crypto] random generator failed: " + why);
            throw std::runtime_error("random generator failed: " + why);
        }
        done += slice;
    }
    return bytes;
}

std::string Crypto::ToHex(std::span<const std::uint8_t> bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High half first: 0xAF gives index 10, then 15, so "af".
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0x0f]);
    }
    return hex;
}

std::string Crypto::ToHex(std::string_view bytes) {
    return ToHex(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                               bytes.size()));
}

}  // namespace engine

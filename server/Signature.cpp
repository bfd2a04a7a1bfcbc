/*
 * Computes and compares the signatures of signed calls and makes random keys, both written as hex.
 * Key and body are reduced to ASCII before hashing, so both sides must reduce them alike to agree.
 */
#include "server/Signature.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace velto::server {
namespace {
// The high half of a byte comes first, so 0xA7 becomes "a7".
std::string Hex(const unsigned char* bytes, std::size_t n) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 0x0f]);
    }
    return out;
}
}  // namespace

std::string AsciiForSigning(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        // The first byte tells the length. C3 A9 is whole and becomes one "?"; C3 followed by "a"
        // is not, so only C3 is replaced and the result is "?a".
        std::size_t length = (c >= 0xC2 && c <= 0xDF)   ? 2
                             : (c >= 0xE0 && c <= 0xEF) ? 3
                             : (c >= 0xF0 && c <= 0xF4) ? 4
                                                        : 1;
        bool whole = i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        out.push_back('?');
        i += whole ? length : 1;
    }
    return out;
}

std::string SignatureFor(std::string_view key, std::string_view body, std::string_view nonce) {
    const std::string k = AsciiForSigning(key);
    std::string message = AsciiForSigning(body);
    // The nonce is added as it stands; VerifySignedCall has already limited it to digits and a
    // minus sign.
    message.append(nonce);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), k.data(), static_cast<int>(k.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest,
              &length))
        throw std::runtime_error("HMAC-SHA256 failed");
    return Hex(digest, length);
}

bool SameSecret(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp reads the same number of bytes from both texts, so the lengths must match
    // first.
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    // Throws instead of returning a key made from bytes that were not filled at random.
    if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1)
        throw std::runtime_error("the random source failed");
    return Hex(buffer.data(), buffer.size());
}

std::string NewDeviceKey() {
    return RandomHex(32);
}

}  // namespace velto::server

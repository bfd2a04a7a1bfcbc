#include "server/Signature.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace velto::server {
namespace {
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

// Calls emit with the pieces of text as AsciiForSigning writes them: runs of ASCII as they stand,
// and "?" for each character outside it.
template <class Emit>
void ForEachAsciiRun(std::string_view text, Emit emit) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t start = i;
        while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
            ++i;
        if (i > start) emit(text.substr(start, i - start));
        if (i == text.size()) break;
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = (c >= 0xC2 && c <= 0xDF)   ? 2
                             : (c >= 0xE0 && c <= 0xEF) ? 3
                             : (c >= 0xF0 && c <= 0xF4) ? 4
                                                        : 1;
        bool whole = i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        emit("?");
        i += whole ? length : 1;
    }
}

struct MacContextFree {
    void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};

// One HMAC-SHA256 context a thread, made once: OpenSSL's one-shot HMAC() looks HMAC and SHA-256
// up in its provider store on every call, under locks that every signing thread then shares.
// Null when OpenSSL cannot make one.
EVP_MAC_CTX* SigningContext() {
    thread_local std::unique_ptr<EVP_MAC_CTX, MacContextFree> context = [] {
        std::unique_ptr<EVP_MAC_CTX, MacContextFree> made;
        EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        if (!mac) return made;
        made.reset(EVP_MAC_CTX_new(mac));
        EVP_MAC_free(mac);
        char digestName[] = "SHA256";
        const OSSL_PARAM params[] = {
            OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
            OSSL_PARAM_construct_end()};
        if (made && EVP_MAC_CTX_set_params(made.get(), params) != 1) made.reset();
        return made;
    }();
    return context.get();
}
}  // namespace

std::string AsciiForSigning(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    ForEachAsciiRun(text, [&out](std::string_view run) { out.append(run); });
    return out;
}

std::string SignatureFor(std::string_view key, std::string_view body, std::string_view nonce) {
    EVP_MAC_CTX* context = SigningContext();
    const std::string k = AsciiForSigning(key);
    // An empty key is valid, but OpenSSL takes a null pointer for "keep the last key".
    static const unsigned char kNoKey = 0;
    const auto* keyBytes = k.empty() ? &kNoKey : reinterpret_cast<const unsigned char*>(k.data());
    bool ok = context && EVP_MAC_init(context, keyBytes, k.size(), nullptr) == 1;
    // The body goes in as it stands, run by run, rather than as a copy: it is most of a save.
    ForEachAsciiRun(body, [&](std::string_view run) {
        ok = ok && EVP_MAC_update(context, reinterpret_cast<const unsigned char*>(run.data()),
                                  run.size()) == 1;
    });
    ok = ok && EVP_MAC_update(context, reinterpret_cast<const unsigned char*>(nonce.data()),
                              nonce.size()) == 1;
    unsigned char digest[EVP_MAX_MD_SIZE];
    std::size_t length = 0;
    ok = ok && EVP_MAC_final(context, digest, &length, sizeof digest) == 1;
    if (!ok) throw std::runtime_error("HMAC-SHA256 failed");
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

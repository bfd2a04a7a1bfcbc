#include "delivery/Crc32.h"

#include <zlib.h>

#include <array>

#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#define VELTO_CRC_FOLD 1
#include <immintrin.h>
#endif

namespace Crc32 {
namespace {

std::uint32_t Zlib(std::uint32_t crc, const char* bytes, size_t size) {
    return static_cast<std::uint32_t>(
        crc32_z(crc, reinterpret_cast<const Bytef*>(bytes), static_cast<z_size_t>(size)));
}

#ifdef VELTO_CRC_FOLD

// The zip CRC is the remainder of the message times x^32 divided by P below, with the bits of each
// byte taken lowest first. Sixteen bytes loaded as one 128-bit value are then a polynomial whose
// bit m is the coefficient of x^(127 - m). A block followed by D bits of message can be replaced
// by any polynomial equal to it times x^D modulo P: its high half H (the low 64 bits) times
// x^(D+64) and its low half L times x^D, each of those powers reduced modulo P to 32 bits, add up
// to at most 96 bits. A reduced power K is kept as K times x, 65 bits wide and bit-reversed, so
// that a carry-less product of two 64-bit halves lands in the same bit order.
constexpr std::uint64_t kPoly = 0x104C11DB7;

constexpr std::uint64_t Folding(int power) {
    std::uint64_t r = 1;  // x^0, low bit first, reduced modulo P after every step
    for (int i = 0; i < power; ++i) {
        r <<= 1;
        if (r & (std::uint64_t{1} << 32)) r ^= kPoly;
    }
    std::uint64_t k = 0;
    for (int d = 0; d < 32; ++d)
        if (r & (std::uint64_t{1} << d)) k |= std::uint64_t{1} << (63 - d);
    return k;
}

// For distance D: the high half uses x^(D+64) = x * x^(D+63), the low half x^D = x * x^(D-1).
constexpr std::uint64_t kHigh512 = Folding(512 + 63), kLow512 = Folding(512 - 1);
constexpr std::uint64_t kHigh128 = Folding(128 + 63), kLow128 = Folding(128 - 1);

__attribute__((target("pclmul,sse2"))) inline __m128i Fold(__m128i block, __m128i k) {
    return _mm_xor_si128(_mm_clmulepi64_si128(block, k, 0x00),
                         _mm_clmulepi64_si128(block, k, 0x11));
}

__attribute__((target("pclmul,sse2"))) inline __m128i Load(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// At least 64 bytes.
__attribute__((target("pclmul,sse2"))) std::uint32_t Folded(const char* at, size_t size) {
    // zlib's starting register (all ones) goes into the first four bytes.
    __m128i x0 = _mm_xor_si128(Load(at), _mm_cvtsi32_si128(-1));
    __m128i x1 = Load(at + 16), x2 = Load(at + 32), x3 = Load(at + 48);
    at += 64;
    size -= 64;
    const __m128i k512 =
        _mm_set_epi64x(static_cast<long long>(kLow512), static_cast<long long>(kHigh512));
    while (size >= 64) {
        x0 = _mm_xor_si128(Fold(x0, k512), Load(at));
        x1 = _mm_xor_si128(Fold(x1, k512), Load(at + 16));
        x2 = _mm_xor_si128(Fold(x2, k512), Load(at + 32));
        x3 = _mm_xor_si128(Fold(x3, k512), Load(at + 48));
        at += 64;
        size -= 64;
    }
    const __m128i k128 =
        _mm_set_epi64x(static_cast<long long>(kLow128), static_cast<long long>(kHigh128));
    __m128i x = _mm_xor_si128(Fold(x0, k128), x1);
    x = _mm_xor_si128(Fold(x, k128), x2);
    x = _mm_xor_si128(Fold(x, k128), x3);
    while (size >= 16) {
        x = _mm_xor_si128(Fold(x, k128), Load(at));
        at += 16;
        size -= 16;
    }
    // What is left is sixteen bytes that leave the same remainder from a register of zero (zlib
    // started from ~0xFFFFFFFF), then the tail.
    alignas(16) std::array<char, 16> rest;
    _mm_store_si128(reinterpret_cast<__m128i*>(rest.data()), x);
    return Zlib(Zlib(0xFFFFFFFFu, rest.data(), rest.size()), at, size);
}

bool CanFold() {
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return can;
}

#endif

}  // namespace

std::uint32_t Of(std::string_view bytes) {
#ifdef VELTO_CRC_FOLD
    // Below a few blocks the table is as quick.
    if (bytes.size() >= 256 && CanFold()) return Folded(bytes.data(), bytes.size());
#endif
    return Zlib(0, bytes.data(), bytes.size());
}

}  // namespace Crc32

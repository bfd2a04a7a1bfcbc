/*
 * Known HMAC-SHA-256 inputs and digests are run through the crypto helpers as a parameterised
 * table, followed by direct checks of random bytes and hex encoding. The keys and messages are raw
 * bytes held in strings, built by two small helpers where they are long or regular.
 */
#include "engine/crypto/Crypto.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

struct HmacCase {
    std::string key;
    std::string message;
    // A full digest is 64 hex digits; the truncated case lists 32 of them, which is 128 bits.
    std::string expectedHex;  // a prefix when the vector is truncated
};

std::string Bytes(std::size_t n, char value) {
    return std::string(n, value);
}

// Both ends are included, so 1 to 25 gives a 25-byte key. Counting in an int keeps the loop from
// wrapping at the top of char's range.
std::string Sequence(int from, int to) {
    std::string s;
    for (int b = from; b <= to; ++b)
        s.push_back(static_cast<char>(b));
    return s;
}

class Rfc4231 : public testing::TestWithParam<HmacCase> {};

TEST_P(Rfc4231, MatchesPublishedDigest) {
    const HmacCase& c = GetParam();
    std::string hex = Crypto::HmacSha256Hex(c.key, c.message);
    // The length is checked first because the comparison below covers just the listed prefix and
    // would not notice a digest that is cut short after it.
    ASSERT_EQ(hex.size(), 64u);
    EXPECT_EQ(hex.substr(0, c.expectedHex.size()), c.expectedHex);
}

// The key lengths matter: SHA-256 works on 64-byte blocks, so keys of 20 or 25 bytes are padded,
// while those of 131 bytes are hashed down first. The table takes both paths.
INSTANTIATE_TEST_SUITE_P(
    Vectors, Rfc4231,
    testing::Values(
        HmacCase{Bytes(20, '\x0b'), "Hi There",
                 "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        HmacCase{"Jefe", "what do ya want for nothing?",
                 "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        HmacCase{Bytes(20, '\xaa'), Bytes(50, '\xdd'),
                 "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        HmacCase{Sequence(1, 25), Bytes(50, '\xcd'),
                 "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        HmacCase{Bytes(20, '\x0c'), "Test With Truncation", "a3b6167473100ee06e0c796c2955552b"},
        HmacCase{Bytes(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
                 "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        HmacCase{Bytes(131, '\xaa'),
                 "This is a test using a larger than block-size key and a larger than block-size "
                 "data. The key needs to be hashed before being used by the HMAC algorithm.",
                 "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
        // An unenrolled device signs with an empty key.
        HmacCase{"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"}));

TEST(CryptoTest, RandomBytesHaveTheAskedLengthAndDiffer) {
    auto a = Crypto::RandomBytes(64);
    auto b = Crypto::RandomBytes(64);
    EXPECT_EQ(a.size(), 64u);
    // Two honest draws of 64 bytes are equal with a chance of 1 in 2 to the power 512, so a match
    // means that the generator repeats itself.
    EXPECT_NE(a, b);
    EXPECT_TRUE(Crypto::RandomBytes(0).empty());
}

TEST(CryptoTest, ToHexIsLowerCaseTwoDigitsPerByte) {
    // The length is passed explicitly because the text starts with a zero byte and would otherwise
    // be read as empty. 0x0f checks that the leading zero is kept, and 0xa0 and 0xff that bytes
    // above 0x7f do not spread into extra digits through sign extension.
    EXPECT_EQ(Crypto::ToHex(std::string_view("\x00\x0f\xa0\xff", 4)), "000fa0ff");
    EXPECT_EQ(Crypto::ToHex(Crypto::RandomBytes(64)).size(), 128u);
}

}  // namespace
}  // namespace engine

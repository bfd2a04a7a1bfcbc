// The service's device signature against OpenSSL's one-shot HMAC of the same bytes: the body is
// signed piece by piece and in one context a thread, so a split in the wrong place or a key left
// from the last call would show here.

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>
#include <thread>
#include <vector>

#include "server/Signature.h"

namespace velto::server {
namespace {

std::string Reference(const std::string& key, const std::string& message) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kDigits[digest[i] >> 4]);
        hex.push_back(kDigits[digest[i] & 0x0f]);
    }
    return hex;
}

struct Case {
    const char* what;
    std::string key;
    std::string body;
    std::string nonce;
    // The bytes actually signed: body with its non-ASCII characters as "?", then the nonce.
    std::string signedText;
};

TEST(SignatureTest, SignsTheBodyWithEachCharacterOutsideAsciiAsOneQuestionMark) {
    const std::vector<Case> cases = {
        {"ascii", "k3y", R"({"xp":11})", "42", R"({"xp":11}42)"},
        {"empty body", "k3y", "", "-7", "-7"},
        {"empty key", "", "body", "1", "body1"},
        {"accent inside", "k", "caf\xc3\xa9 au lait", "5", "caf? au lait5"},
        {"starts and ends outside ascii", "k",
         "\xe2\x82\xac"
         "x"
         "\xf0\x9f\x98\x80",
         "5", "?x?5"},
        {"only outside ascii", "k", "\xc3\xa9\xc3\xa9", "", "??"},
        {"a character cut short at the end", "k", "ab\xe2\x82", "9", "ab??9"},
        {"stray continuation bytes", "k",
         "a\x80\x80"
         "b",
         "9", "a??b9"},
        {"non-ascii key", "cl\xc3\xa9", "x", "1", "x1"},
    };
    for (const Case& c : cases) {
        const std::string key = AsciiForSigning(c.key);
        EXPECT_EQ(SignatureFor(c.key, c.body, c.nonce), Reference(key, c.signedText)) << c.what;
        EXPECT_EQ(AsciiForSigning(c.body) + c.nonce, c.signedText) << c.what;
    }
    // RFC 4231, test case 2.
    EXPECT_EQ(SignatureFor("Jefe", "what do ya want ", "for nothing?"),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(SignatureTest, ThreadsSigningWithTheirOwnKeysAtOnceGetTheirOwnSignatures) {
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &wrong] {
            const std::string key = "key-" + std::to_string(t);
            for (int i = 0; i < 300; ++i) {
                const std::string body = "body " + std::to_string(i) + " caf\xc3\xa9";
                const std::string nonce = std::to_string(i * 7 + t);
                if (SignatureFor(key, body, nonce) !=
                    Reference(key, "body " + std::to_string(i) + " caf?" + nonce))
                    ++wrong[static_cast<std::size_t>(t)];
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(wrong[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

}  // namespace
}  // namespace velto::server

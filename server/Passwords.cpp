/*
 * Wraps libsodium's password hashing, starting the library on first use.
 */
#include "server/Passwords.h"

#include <sodium.h>

#include <stdexcept>

namespace velto::server {
namespace {
void StartSodium() {
    // A static initialiser runs once even with several threads, and the outcome is remembered for
    // later calls.
    static const bool started = sodium_init() >= 0;
    if (!started) throw std::runtime_error("libsodium could not start");
}
}  // namespace

std::string HashPassword(const std::string& password) {
    StartSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(
            hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("the password could not be hashed (out of memory)");
    return hash;
}

bool VerifyPassword(const std::string& hash, const std::string& password) {
    StartSodium();
    // STRBYTES includes the closing null, so a text this long cannot be a valid hash.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void VerifyAgainstNothing(const std::string& password) {
    // Hashed once and with the same limits as real passwords, so verifying against it costs about
    // the same.
    static const std::string decoy = HashPassword("no account has this password");
    (void)VerifyPassword(decoy, password);
}

}  // namespace velto::server

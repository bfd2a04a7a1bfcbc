#include "server/Passwords.h"

#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <semaphore>
#include <stdexcept>
#include <thread>

namespace velto::server {
namespace {
void StartSodium() {
    static const bool started = sodium_init() >= 0;
    if (!started) throw std::runtime_error("libsodium could not start");
}

constexpr int kMostSlots = 8;

class Slot {
  public:
    Slot() {
        if (!Slots().try_acquire_for(std::chrono::seconds(kPasswordWaitSeconds)))
            throw PasswordsBusy("every password check was busy for " +
                                std::to_string(kPasswordWaitSeconds) + " s");
    }
    ~Slot() { Slots().release(); }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

  private:
    static std::counting_semaphore<kMostSlots>& Slots() {
        static std::counting_semaphore<kMostSlots> slots(PasswordSlots());
        return slots;
    }
};
}  // namespace

int PasswordSlots() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores / 2, 1, kMostSlots);
}

std::string HashPassword(const std::string& password) {
    StartSodium();
    Slot slot;
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(
            hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("the password could not be hashed (out of memory)");
    return hash;
}

bool VerifyPassword(const std::string& hash, const std::string& password) {
    StartSodium();
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    Slot slot;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void VerifyAgainstNothing(const std::string& password) {
    // Hashed once and with the same limits as real passwords, so verifying against it costs about
    // the same.
    static const std::string decoy = HashPassword("no account has this password");
    (void)VerifyPassword(decoy, password);
}

}  // namespace velto::server

#pragma once
// Account passwords, hashed with Argon2id (libsodium's interactive limits). The hash text holds
// its own salt and limits, so it alone is stored.

#include <stdexcept>
#include <string>

namespace velto::server {

// Each hash takes 64 MiB for its duration, so only a few run at once (half the cores, at most
// 8); the rest wait their turn, and one that waits longer than kPasswordWaitSeconds is given up
// with this error, which the routes answer as a failure worth retrying.
class PasswordsBusy : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
inline constexpr int kPasswordWaitSeconds = 10;
// How many hashes may run at once on this machine.
int PasswordSlots();

// Throws std::runtime_error when libsodium cannot start or runs out of memory, PasswordsBusy when
// no slot came free in time.
std::string HashPassword(const std::string& password);
// False for a wrong password and for a hash text that is not one of ours.
bool VerifyPassword(const std::string& hash, const std::string& password);
// Spends the time of one verification, for logins whose account does not exist, so the reply's
// timing does not tell which e-mail addresses have an account.
void VerifyAgainstNothing(const std::string& password);

}  // namespace velto::server

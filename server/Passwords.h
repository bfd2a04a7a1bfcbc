#pragma once
// Account passwords, hashed with Argon2id (libsodium's interactive limits). The hash text holds
// its own salt and limits, so it alone is stored.

#include <string>

namespace velto::server {

// Throws std::runtime_error when libsodium cannot start or runs out of memory.
std::string HashPassword(const std::string& password);
// False for a wrong password and for a hash text that is not one of ours.
bool VerifyPassword(const std::string& hash, const std::string& password);
// Spends the time of one verification, for logins whose account does not exist, so the reply's
// timing does not tell which e-mail addresses have an account.
void VerifyAgainstNothing(const std::string& password);

}  // namespace velto::server

#pragma once
// Checking a grown-up's e-mail address and password, with failed attempts throttled per address
// in the database (so every copy of the service counts the same failures).

#include <cstdint>
#include <optional>
#include <string>

#include "server/storage/Database.h"
#include "server/store/Accounts.h"

namespace velto::server {

enum class LoginOutcome { Ok, Wrong, Throttled };

struct LoginResult {
    LoginOutcome outcome = LoginOutcome::Wrong;
    std::optional<Account> account;
};

// email as typed; it is normalised here. The attempt is counted before the password check, which
// runs outside any transaction, so a locked address is refused whatever its password.
LoginResult Login(Database& db, const std::string& email, const std::string& password,
                  std::int64_t now);

}  // namespace velto::server

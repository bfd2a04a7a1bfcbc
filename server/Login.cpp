#include "server/Login.h"

#include "server/Passwords.h"

namespace velto::server {

LoginResult Login(Database& db, const std::string& typed, const std::string& password,
                  std::int64_t now) {
    const std::string email = NormalizeEmail(typed);
    bool allowed = false;
    db.Transact([&](Sql& sql) { allowed = LoginThrottle::Claim(sql, email, now); });
    if (!allowed) return {LoginOutcome::Throttled, std::nullopt};
    // The account is only looked up, so the writer does not wait for it.
    std::optional<Account> account;
    db.Read([&](Sql& sql) { account = FindAccount(sql, email); });
    bool right = false;
    if (account)
        right = VerifyPassword(account->passwordHash, password);
    else
        VerifyAgainstNothing(password);
    if (!right) return {LoginOutcome::Wrong, std::nullopt};
    db.Transact([&](Sql& sql) { LoginThrottle::Clear(sql, email); });
    return {LoginOutcome::Ok, account};
}

}  // namespace velto::server

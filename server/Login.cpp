/*
 * Checks a login in three steps: read the lock and account, verify the password, then record the
 * result.
 */
#include "server/Login.h"

#include "server/Passwords.h"

namespace velto::server {

LoginResult Login(Database& db, const std::string& typed, const std::string& password,
                  std::int64_t now) {
    const std::string email = NormalizeEmail(typed);
    bool locked = false;
    std::optional<Account> account;
    db.Transact([&](Sql& sql) {
        locked = LoginThrottle::IsLocked(sql, email, now);
        // A locked address is refused without its password being checked or another failure
        // counted.
        account = locked ? std::nullopt : FindAccount(sql, email);
    });
    if (locked) return {LoginOutcome::Throttled, std::nullopt};
    bool right = false;
    if (account)
        right = VerifyPassword(account->passwordHash, password);
    else
        VerifyAgainstNothing(password);
    // A second transaction, so that none stays open during the slow check. Failures are counted
    // for unknown addresses too.
    db.Transact([&](Sql& sql) {
        if (right)
            LoginThrottle::Clear(sql, email);
        else
            LoginThrottle::RecordFailure(sql, email, now);
    });
    if (!right) return {LoginOutcome::Wrong, std::nullopt};
    return {LoginOutcome::Ok, account};
}

}  // namespace velto::server

#pragma once
// Schools and the grown-ups' accounts (teachers of a school, parents), and the record of failed
// logins that throttles guessing. All of it runs inside a caller's transaction.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/storage/Database.h"

namespace velto::server {

enum class Role { Teacher, Parent };

struct Account {
    std::int64_t id = 0;
    std::optional<std::int64_t> schoolId;
    Role role = Role::Teacher;
    std::string email;
    std::string name;
    std::string passwordHash;
};

// Addresses are kept trimmed and with ASCII letters in lower case, so logins ignore case.
std::string NormalizeEmail(std::string_view email);
// Something@something.something, no spaces or control characters, at most 254 bytes.
bool LooksLikeEmail(std::string_view email);

std::int64_t CreateSchool(Sql& sql, const std::string& name, std::int64_t now);
std::optional<std::int64_t> FindSchool(Sql& sql, const std::string& name);
std::string SchoolName(Sql& sql, std::int64_t schoolId);

// email must be normalised already. Throws StoreConflict when the address has an account.
std::int64_t CreateAccount(Sql& sql, Role role, const std::string& email, const std::string& name,
                           const std::string& passwordHash, std::optional<std::int64_t> schoolId,
                           std::int64_t now);
std::optional<Account> FindAccount(Sql& sql, const std::string& email);
std::optional<Account> AccountById(Sql& sql, std::int64_t id);
void SetPasswordHash(Sql& sql, std::int64_t accountId, const std::string& hash);
// A new password for the account: its failed logins are forgotten, whoever is signed in to the
// teacher's pages with the old one is signed out (but for the web session whose token hash is
// keepSessionHash, the one that made the change), and unless keepDevices its devices are revoked,
// since whoever learnt the old password may have enrolled one with it. Returns the devices
// revoked.
struct PasswordChange {
    bool keepDevices = false;
    std::string keepSessionHash;
};
int ChangePassword(Sql& sql, std::int64_t accountId, const std::string& email,
                   const std::string& hash, std::int64_t now, const PasswordChange& change = {});

// Gives the account newEmail (normalised, and an address) to sign in with. Every browser signed
// in to the web pages is signed out, since a cookie got under the old address must not stand for
// the new one; the failed logins of both addresses are forgotten, so the account starts afresh
// under its new one. Devices stay enrolled: their keys stand for the account, not its address.
// Throws StoreConflict when another account holds newEmail; a registration that commits after
// that check is stopped by the address's unique index, which fails the update. Returns the web
// sessions ended.
int ChangeEmail(Sql& sql, const Account& account, const std::string& newEmail);

// Notes how the account was made: by the game's registration form (true) or an admin (false).
// Accounts made before this was noted have neither.
void SetSelfRegistered(Sql& sql, std::int64_t accountId, bool selfRegistered);

// A parent's account as an admin adding a teacher with its address needs to see it.
struct ParentHolding {
    std::int64_t accountId = 0;
    std::int64_t createdAt = 0;
    // Unknown for accounts made before the origin was noted.
    std::optional<bool> selfRegistered;
    std::int64_t children = 0;
    std::int64_t records = 0;
    std::int64_t devices = 0;
};
// The parent's account that holds the address, if one does.
std::optional<ParentHolding> FindParentHolding(Sql& sql, const std::string& email);
// Frees the parent's address for someone else: the account, with its children and their records,
// moves to retiredAddress, a text no form or command accepts as an address, with a password
// nobody knows (lockedHash); its sign-ins end and its devices are unlinked, since whoever holds
// the address now must not find them working. Returns the devices unlinked.
int RetireParentAddress(Sql& sql, const ParentHolding& holding, const std::string& email,
                        const std::string& retiredAddress, const std::string& lockedHash,
                        std::int64_t now);

// Failed logins per address: after kMaxFailures within kFailureWindow seconds, the address is
// refused without a password check for kLockSeconds.
//
// Each attempt is counted as a failure before its password is checked, in one statement that
// also reads the count back, so parallel guesses cannot all pass a check made before any of them
// is recorded; a right password then clears the count.
struct LoginThrottle {
    static constexpr int kMaxFailures = 5;
    static constexpr std::int64_t kFailureWindow = 15 * 60;
    static constexpr std::int64_t kLockSeconds = 15 * 60;

    // Counts one attempt; false when the address is locked (this attempt included), so its
    // password must not be checked.
    static bool Claim(Sql& sql, const std::string& email, std::int64_t now);
    static bool IsLocked(Sql& sql, const std::string& email, std::int64_t now);
    static void Clear(Sql& sql, const std::string& email);
};

}  // namespace velto::server

#include "server/store/Accounts.h"

#include <algorithm>

#include "server/store/Devices.h"
#include "server/store/StoreErrors.h"

namespace velto::server {

std::string NormalizeEmail(std::string_view email) {
    while (!email.empty() && (email.front() == ' ' || email.front() == '\t'))
        email.remove_prefix(1);
    while (!email.empty() && (email.back() == ' ' || email.back() == '\t'))
        email.remove_suffix(1);
    std::string out(email);
    // Changes ASCII letters alone: 'C' is 67, and 67 - 65 + 97 = 99 is 'c'. The bytes of other
    // letters in UTF-8 lie above 127 and stay as they are.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool LooksLikeEmail(std::string_view email) {
    if (email.empty() || email.size() > 254) return false;
    // Without the cast, bytes above 127 would be negative where char is signed and be refused as
    // control characters.
    for (char c : email)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    auto at = email.find('@');
    if (at == 0 || at == std::string_view::npos || email.find('@', at + 1) != email.npos)
        return false;
    std::string_view domain = email.substr(at + 1);
    auto dot = domain.find('.');
    // The test for a dot comes first and keeps back() off an empty domain. "b.c" passes; "b", ".c"
    // and "b." do not.
    return dot != std::string_view::npos && dot > 0 && domain.back() != '.';
}

std::int64_t CreateSchool(Sql& sql, const std::string& name, std::int64_t now) {
    // On a taken name DO NOTHING returns no row instead of an error, so two creators at once
    // cannot both succeed and the clash does not abort a PostgreSQL transaction.
    auto rows = sql.Query(
        "INSERT INTO schools (name, created_at) VALUES (?, ?) ON CONFLICT (name) DO NOTHING "
        "RETURNING id",
        {name, now});
    if (rows.empty()) throw StoreConflict("a school named \"" + name + "\" exists already");
    return rows[0].Int(0);
}

std::optional<std::int64_t> FindSchool(Sql& sql, const std::string& name) {
    auto rows = sql.Query("SELECT id FROM schools WHERE name = ?", {name});
    if (rows.empty()) return std::nullopt;
    return rows[0].Int(0);
}

std::string SchoolName(Sql& sql, std::int64_t schoolId) {
    auto rows = sql.Query("SELECT name FROM schools WHERE id = ?", {schoolId});
    return rows.empty() ? std::string() : rows[0].Text(0);
}

std::int64_t CreateAccount(Sql& sql, Role role, const std::string& email, const std::string& name,
                           const std::string& passwordHash, std::optional<std::int64_t> schoolId,
                           std::int64_t now) {
    SqlParam school = schoolId ? SqlParam(*schoolId) : SqlParam(nullptr);
    auto rows = sql.Query(
        "INSERT INTO accounts (school_id, role, email, name, password_hash, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (email) DO NOTHING RETURNING id",
        {school, std::string(role == Role::Teacher ? "teacher" : "parent"), email, name,
         passwordHash, now});
    if (rows.empty()) throw StoreConflict("the address " + email + " has an account already");
    return rows[0].Int(0);
}

namespace {
// Cells are read by position, so the indexes must follow the column order in kAccountColumns, and
// the role words must match those CreateAccount writes.
std::optional<Account> FirstAccount(const SqlRows& rows) {
    if (rows.empty()) return std::nullopt;
    const SqlRow& r = rows[0];
    Account a;
    a.id = r.Int(0);
    // Int would turn NULL into 0, so an account without a school keeps an empty optional.
    if (!r.IsNull(1)) a.schoolId = r.Int(1);
    a.role = r.Text(2) == "parent" ? Role::Parent : Role::Teacher;
    a.email = r.Text(3);
    a.name = r.Text(4);
    a.passwordHash = r.Text(5);
    return a;
}
constexpr const char* kAccountColumns =
    "SELECT id, school_id, role, email, name, password_hash FROM accounts ";
}  // namespace

std::optional<Account> FindAccount(Sql& sql, const std::string& email) {
    return FirstAccount(sql.Query(std::string(kAccountColumns) + "WHERE email = ?", {email}));
}

std::optional<Account> AccountById(Sql& sql, std::int64_t id) {
    return FirstAccount(sql.Query(std::string(kAccountColumns) + "WHERE id = ?", {id}));
}

void SetPasswordHash(Sql& sql, std::int64_t accountId, const std::string& hash) {
    sql.Query("UPDATE accounts SET password_hash = ? WHERE id = ?", {hash, accountId});
}

bool LoginThrottle::IsLocked(Sql& sql, const std::string& email, std::int64_t now) {
    auto rows = sql.Query("SELECT locked_until FROM login_throttle WHERE email = ?", {email});
    // A lock until 1900 still holds at 1899 and is over at 1900.
    return !rows.empty() && rows[0].Int(0) > now;
}

int ChangePassword(Sql& sql, std::int64_t accountId, const std::string& email,
                   const std::string& hash, std::int64_t now, const PasswordChange& change) {
    SetPasswordHash(sql, accountId, hash);
    LoginThrottle::Clear(sql, email);
    sql.Query("DELETE FROM web_sessions WHERE account_id = ? AND token_hash <> ?",
              {accountId, change.keepSessionHash});
    return change.keepDevices ? 0 : RevokeAccountDevices(sql, accountId, now);
}

int ChangeEmail(Sql& sql, const Account& account, const std::string& newEmail) {
    if (FindAccount(sql, newEmail))
        throw StoreConflict("the address " + newEmail + " has an account already");
    // First, before this transaction holds anything a registration of newEmail could wait for.
    sql.Query("UPDATE accounts SET email = ? WHERE id = ?", {newEmail, account.id});
    LoginThrottle::Clear(sql, account.email);
    LoginThrottle::Clear(sql, newEmail);
    return static_cast<int>(
        sql.Query("DELETE FROM web_sessions WHERE account_id = ? RETURNING account_id",
                  {account.id})
            .size());
}

void SetSelfRegistered(Sql& sql, std::int64_t accountId, bool selfRegistered) {
    sql.Query("UPDATE accounts SET self_registered = ? WHERE id = ?",
              {std::int64_t{selfRegistered ? 1 : 0}, accountId});
}

std::optional<ParentHolding> FindParentHolding(Sql& sql, const std::string& email) {
    auto rows = sql.Query(
        "SELECT id, created_at, self_registered FROM accounts WHERE email = ? AND role = 'parent'",
        {email});
    if (rows.empty()) return std::nullopt;
    ParentHolding h;
    h.accountId = rows[0].Int(0);
    h.createdAt = rows[0].Int(1);
    if (!rows[0].IsNull(2)) h.selfRegistered = rows[0].Int(2) != 0;
    const std::string family =
        "FROM pupils p JOIN classes c ON c.id = p.class_id WHERE c.teacher_id = ? AND c.family = 1";
    h.children = sql.Query("SELECT COUNT(*) " + family + " AND p.removed_at IS NULL", {h.accountId})
                     .at(0)
                     .Int(0);
    h.records = sql.Query("SELECT COUNT(*) FROM sessions s WHERE s.pupil_id IN (SELECT p.id " +
                              family + ")",
                          {h.accountId})
                    .at(0)
                    .Int(0);
    h.devices =
        sql.Query("SELECT COUNT(*) FROM devices WHERE account_id = ? AND revoked_at IS NULL",
                  {h.accountId})
            .at(0)
            .Int(0);
    return h;
}

int RetireParentAddress(Sql& sql, const ParentHolding& holding, const std::string& email,
                        const std::string& retiredAddress, const std::string& lockedHash,
                        std::int64_t now) {
    const int revoked = ChangePassword(sql, holding.accountId, email, lockedHash, now, {});
    sql.Query("UPDATE accounts SET email = ? WHERE id = ?", {retiredAddress, holding.accountId});
    return revoked;
}

bool LoginThrottle::Claim(Sql& sql, const std::string& email, std::int64_t now) {
    // Every expression reads the row as it was: "locked" is a lock still running, "fresh" a
    // window (or a lock) that is over, which starts counting again from this attempt.
    const std::string locked = "(login_throttle.locked_until > ?)";
    const std::string fresh = "(NOT " + locked +
                              " AND (login_throttle.locked_until <> 0 OR "
                              "? - login_throttle.first_failure_at >= ?))";
    auto rows = sql.Query(
        "INSERT INTO login_throttle (email, failures, first_failure_at, locked_until) "
        "VALUES (?, 1, ?, ?) ON CONFLICT (email) DO UPDATE SET "
        "failures = CASE WHEN " +
            fresh +
            " THEN 1 ELSE login_throttle.failures + 1 END, "
            "first_failure_at = CASE WHEN " +
            fresh +
            " THEN ? ELSE login_throttle.first_failure_at "
            "END, "
            "locked_until = CASE WHEN " +
            locked + " THEN login_throttle.locked_until WHEN " + fresh +
            " THEN ? WHEN login_throttle.failures + 1 >= ? THEN ? ELSE 0 END "
            "RETURNING failures",
        {email, now, kMaxFailures <= 1 ? now + kLockSeconds : 0,
         // failures
         now, now, kFailureWindow,
         // first_failure_at
         now, now, kFailureWindow, now,
         // locked_until
         now, now, now, kFailureWindow, kMaxFailures <= 1 ? now + kLockSeconds : 0,
         static_cast<std::int64_t>(kMaxFailures), now + kLockSeconds});
    return !rows.empty() && rows[0].Int(0) <= kMaxFailures;
}

// Lifts a lock too, as it sits in the same row; an address without a row is no error.
void LoginThrottle::Clear(Sql& sql, const std::string& email) {
    sql.Query("DELETE FROM login_throttle WHERE email = ?", {email});
}

}  // namespace velto::server

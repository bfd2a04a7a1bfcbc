#include "server/store/Devices.h"

#include <charconv>

#include <cctype>

#include "server/Signature.h"

namespace velto::server {

// The length counts bytes. The cast to unsigned char is needed because std::isalnum is undefined
// for negative values, which bytes above 127 can be as plain char.
bool IsInstallationId(const std::string& id) {
    if (id.empty() || id.size() > 256) return false;
    for (char c : id)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
    return true;
}

std::string EnrolDevice(Sql& sql, const std::string& installationId, std::int64_t accountId,
                        bool isParent, std::int64_t now) {
    // Must come before the insert: afterwards it would revoke the new row as well, since it
    // matches by installation.
    RevokeInstallation(sql, installationId, now);
    std::string key = NewDeviceKey();
    sql.Query(
        "INSERT INTO devices (installation_id, account_id, device_key, is_parent, enrolled_at) "
        "VALUES (?, ?, ?, ?, ?)",
        {installationId, accountId, key, std::int64_t{isParent ? 1 : 0}, now});
    return key;
}

std::optional<Device> ActiveDevice(Sql& sql, const std::string& installationId) {
    auto rows = sql.Query(
        "SELECT id, account_id, device_key, is_parent FROM devices "
        "WHERE installation_id = ? AND revoked_at IS NULL",
        {installationId});
    if (rows.empty()) return std::nullopt;
    Device d;
    d.id = rows[0].Int(0);
    d.installationId = installationId;
    d.accountId = rows[0].Int(1);
    d.key = rows[0].Text(2);
    d.isParent = rows[0].Int(3) != 0;
    return d;
}

// An old revoked row counts even while a newer enrolment is active, so the answer means "no longer
// enrolled" only once ActiveDevice has found nothing.
bool HasRevokedDevice(Sql& sql, const std::string& installationId) {
    return !sql.Query(
                   "SELECT 1 FROM devices WHERE installation_id = ? AND revoked_at IS NOT NULL "
                   "LIMIT 1",
                   {installationId})
                .empty();
}

namespace {
// Kept as a number: "7" and "007" are one nonce, so neither is taken twice.
std::optional<std::int64_t> NonceNumber(const std::string& nonce) {
    std::int64_t number = 0;
    auto [end, error] = std::from_chars(nonce.data(), nonce.data() + nonce.size(), number);
    if (nonce.empty() || error != std::errc() || end != nonce.data() + nonce.size() ||
        number < -2147483648LL || number > 2147483647LL)
        return std::nullopt;
    return number;
}
}  // namespace

bool NonceUsed(Sql& sql, std::int64_t deviceId, const std::string& nonce) {
    auto number = NonceNumber(nonce);
    return !number ||
           !sql.Query("SELECT 1 FROM nonces WHERE device_id = ? AND nonce = ?", {deviceId, *number})
                .empty();
}

bool UseNonce(Sql& sql, std::int64_t deviceId, const std::string& nonce) {
    auto number = NonceNumber(nonce);
    if (!number) return false;
    return !sql.Query(
                   "INSERT INTO nonces (device_id, nonce) VALUES (?, ?) "
                   "ON CONFLICT (device_id, nonce) DO NOTHING RETURNING device_id",
                   {deviceId, *number})
                .empty();
}

DeviceAndNonce ActiveDeviceAndNonce(Sql& sql, const std::string& installationId,
                                    const std::string& nonce) {
    auto number = NonceNumber(nonce);
    auto rows = sql.Query(
        "SELECT id, account_id, device_key, is_parent, CASE WHEN EXISTS (SELECT 1 FROM nonces "
        "WHERE nonces.device_id = devices.id AND nonces.nonce = ?) THEN 1 ELSE 0 END "
        "FROM devices WHERE installation_id = ? AND revoked_at IS NULL",
        {number ? SqlParam(*number) : SqlParam(nullptr), installationId});
    DeviceAndNonce found;
    if (rows.empty()) return found;
    Device d;
    d.id = rows[0].Int(0);
    d.installationId = installationId;
    d.accountId = rows[0].Int(1);
    d.key = rows[0].Text(2);
    d.isParent = rows[0].Int(3) != 0;
    found.device = d;
    // A nonce that is no number is never taken, so it counts as used.
    found.nonceUsed = !number || rows[0].Int(4) != 0;
    return found;
}

NonceClaim ClaimNonce(Sql& sql, std::int64_t deviceId, const std::string& nonce) {
    auto number = NonceNumber(nonce);
    if (!number) return NonceClaim::Reused;
    // The WHERE also keeps SQLite from reading ON CONFLICT as part of the SELECT.
    const bool taken =
        !sql.Query(
                "INSERT INTO nonces (device_id, nonce) SELECT CAST(? AS BIGINT), CAST(? AS "
                "INTEGER) "
                "WHERE EXISTS (SELECT 1 FROM devices WHERE id = ? AND revoked_at IS NULL) "
                "ON CONFLICT (device_id, nonce) DO NOTHING RETURNING device_id",
                {deviceId, *number, deviceId})
             .empty();
    if (taken) return NonceClaim::Taken;
    const bool active =
        !sql.Query("SELECT 1 FROM devices WHERE id = ? AND revoked_at IS NULL", {deviceId}).empty();
    return active ? NonceClaim::Reused : NonceClaim::DeviceGone;
}

// The IS NULL condition keeps the first revocation time when a device is revoked again.
void RevokeDevice(Sql& sql, std::int64_t deviceId, std::int64_t now) {
    sql.Query("UPDATE devices SET revoked_at = ? WHERE id = ? AND revoked_at IS NULL",
              {now, deviceId});
}

bool RevokeInstallation(Sql& sql, const std::string& installationId, std::int64_t now) {
    return !sql.Query(
                   "UPDATE devices SET revoked_at = ? WHERE installation_id = ? AND revoked_at IS "
                   "NULL RETURNING id",
                   {now, installationId})
                .empty();
}

int RevokeAccountDevices(Sql& sql, std::int64_t accountId, std::int64_t now) {
    return static_cast<int>(
        sql.Query("UPDATE devices SET revoked_at = ? WHERE account_id = ? AND revoked_at IS NULL "
                  "RETURNING id",
                  {now, accountId})
            .size());
}

}  // namespace velto::server

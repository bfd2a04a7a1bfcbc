#pragma once
// Enrolled devices, named by the game's installation identifier, each with the key that signs its
// calls, and the nonces each key has signed with. An installation has at most one active device;
// enrolling again revokes the one before.

#include <cstdint>
#include <optional>
#include <string>

#include "server/storage/Database.h"

namespace velto::server {

struct Device {
    std::int64_t id = 0;
    std::string installationId;
    std::int64_t accountId = 0;
    std::string key;
    bool isParent = false;
};

// The game's installation identifier: 1 to 256 letters, digits, "-" or "_".
bool IsInstallationId(const std::string& id);

// Revokes the installation's active device, if any, and enrols a new one; returns its new key.
std::string EnrolDevice(Sql& sql, const std::string& installationId, std::int64_t accountId,
                        bool isParent, std::int64_t now);
std::optional<Device> ActiveDevice(Sql& sql, const std::string& installationId);
// Whether the installation was enrolled once and is no longer.
bool HasRevokedDevice(Sql& sql, const std::string& installationId);
// Whether the device used the nonce already (a read; UseNonce decides).
bool NonceUsed(Sql& sql, std::int64_t deviceId, const std::string& nonce);
// Records the nonce (a 32-bit number in decimal) for the device; false when the device used it
// before, or when it is no such number.
bool UseNonce(Sql& sql, std::int64_t deviceId, const std::string& nonce);

// ActiveDevice and NonceUsed in one statement: a signed call's checks cost one round trip.
struct DeviceAndNonce {
    std::optional<Device> device;
    // Whether the device used the nonce already (false without a device).
    bool nonceUsed = false;
};
DeviceAndNonce ActiveDeviceAndNonce(Sql& sql, const std::string& installationId,
                                    const std::string& nonce);

// Takes the nonce for the device if the device is still active, in one statement; says which
// of the two stood in the way otherwise.
enum class NonceClaim { Taken, Reused, DeviceGone };
NonceClaim ClaimNonce(Sql& sql, std::int64_t deviceId, const std::string& nonce);
void RevokeDevice(Sql& sql, std::int64_t deviceId, std::int64_t now);
// Revokes every active device of the account; how many there were.
int RevokeAccountDevices(Sql& sql, std::int64_t accountId, std::int64_t now);
// Revokes the installation's active device; false when it had none.
bool RevokeInstallation(Sql& sql, const std::string& installationId, std::int64_t now);

}  // namespace velto::server

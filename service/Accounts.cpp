/*
 * Answers both questions by reading a stored secret or preference afresh at each call, with
 * nothing cached.
 */
#include "service/Accounts.h"

#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SecretStore.h"
#include "service/ServerAPI.h"

bool Accounts::isLoggedIn() {
    return engine::SecretStore::IsPresent(ServerAPI::kDeviceKeyName);
}

bool Accounts::isParentLogin() {
    return engine::PlayerPrefs::GetInt(ServerAPI::kIsParentLoginKey, 0) == 1;
}

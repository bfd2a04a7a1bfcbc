/*
 * Sends the static secret calls to one process-wide backend, chosen at open. Calls that need a
 * backend open the store themselves when there is none, so the first use after Close opens it
 * again. Opening and deleting also sweep leftover temporary copies of the key file out of the
 * folder last opened.
 */
#include "engine/storage/SecretStore.h"
#include "engine/storage/SecretBackend.h"

#include "engine/core/Debug.h"
#include "engine/storage/Files.h"

namespace engine {
namespace {
std::unique_ptr<SecretBackendImpl>& Current() {
    static std::unique_ptr<SecretBackendImpl> backend;
    return backend;
}

std::string& Folder() {
    static std::string folder;
    return folder;
}

// A write killed between making its temporary copy and renaming it leaves the key in that copy.
void RemoveKeyCopies() {
    // The folder is empty until the first Open, and then there is no place to sweep.
    if (Folder().empty()) return;
    Files::RemoveLeftovers(Folder(), std::string(SecretStore::kFileName) + ".tmp-");
}

SecretBackendImpl* Backend() {
    if (!Current()) SecretStore::Open(Files::PrivateDataPath());
    return Current().get();
}
}  // namespace

void SecretStore::Open(const std::string& folder, SecretBackend backend) {
    Current().reset();
    Folder() = folder;
    RemoveKeyCopies();
    // The flag is true only for SecretService. A null result lets Auto go on to the file backend
    // below.
    if (backend != SecretBackend::File)
        Current() = MakeSecretServiceBackend(backend == SecretBackend::SecretService);
    if (!Current() && backend != SecretBackend::SecretService)
        Current() = MakeSecretFileBackend(folder);
    if (Current()) Debug::Log("[SecretStore] using the " + Current()->Name());
}

void SecretStore::Close() {
    Current().reset();
}

std::string SecretStore::BackendName() {
    SecretBackendImpl* b = Backend();
    return b ? b->Name() : "none";
}

std::optional<std::string> SecretStore::Get(std::string_view key) {
    SecretBackendImpl* b = Backend();
    return b ? b->Get(key) : std::nullopt;
}

bool SecretStore::Set(std::string_view key, std::string_view value) {
    SecretBackendImpl* b = Backend();
    if (!b) {
        Debug::LogError("[SecretStore] no secret storage; \"" + std::string(key) + "\" not saved");
        return false;
    }
    return b->Set(key, value);
}

bool SecretStore::Delete(std::string_view key) {
    SecretBackendImpl* b = Backend();
    bool deleted = b && b->Delete(key);
    // Runs even when the delete failed, because a leftover copy could still hold the secret.
    RemoveKeyCopies();
    return deleted;
}

bool SecretStore::IsPresent(std::string_view key) {
    return Get(key).has_value();
}

}  // namespace engine

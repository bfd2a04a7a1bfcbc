// The stores in the browser: the page mounts the data folder on IndexedDB (IDBFS) and fills it
// before the game starts; after every save the folder is copied back, so a reload keeps the child's
// progress, the device's secret and the cached bundle. There is no Secret Service: the secret lives
// in the store's owner-only file, inside the page's own IndexedDB.

#include <emscripten/emscripten.h>

#include "engine/core/Debug.h"
#include "engine/storage/PersistFiles.h"
#include "engine/storage/SecretBackend.h"

namespace engine {

void PersistFiles() {
    // The page's veltoPersist coalesces copies that overlap; without the page (a bare run) nothing
    // is kept past the tab.
    EM_ASM({
        if (Module.veltoPersist) Module.veltoPersist();
    });
}

std::unique_ptr<SecretBackendImpl> MakeSecretServiceBackend(bool logIfMissing) {
    if (logIfMissing) Debug::LogError("[SecretStore] a browser has no Secret Service");
    return nullptr;
}

}  // namespace engine

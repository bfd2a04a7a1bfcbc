#pragma once
// Called after every durable write of the stores (a replaced file, a saved preference store). On
// the desktop the disk is durable already; a platform whose files live in memory until copied out
// (the browser, to IndexedDB) copies them here. Private to engine/storage and the platform layer.

namespace engine {

void PersistFiles();

}  // namespace engine

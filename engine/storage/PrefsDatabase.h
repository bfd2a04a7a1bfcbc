#pragma once
// The preference database's one SQLite connection, for the few stores that keep their own tables
// in the same file (so one file holds everything the app must not lose). Private to engine/storage.

struct sqlite3;

namespace engine::storage_detail {

// The connection, opened on first use like the preferences themselves, with every unsaved
// preference change committed first: a caller's own transaction then holds only its own change,
// and a rollback of it can never take a preference change with it. Null when no store is open.
sqlite3* PrefsDatabaseForOwnTransaction();
// The same connection as it is, for reads: they see unsaved preference changes and leave them
// unsaved.
sqlite3* PrefsDatabase();

}  // namespace engine::storage_detail

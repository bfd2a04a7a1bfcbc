/*
 * Stores typed preference values in one SQLite table behind a single process-wide connection,
 * opened on first use. The first set or delete after a save begins a transaction, later ones join
 * it, and reads see the pending values because they use the same connection. Save, Close, opening
 * another folder, or a store that asks for its own transaction ends it with a commit. If the file
 * can't be opened, an in-memory database takes its place.
 */
#include "engine/storage/PlayerPrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "engine/core/Debug.h"
#include "engine/storage/Files.h"
#include "engine/storage/PersistFiles.h"
#include "engine/storage/PrefsDatabase.h"

namespace engine {
namespace {
// These numbers are stored in the type column, so changing one would make existing rows read as
// another type.
enum ValueType { kInt = 0, kFloat = 1, kString = 2 };

// An empty view may carry a null pointer, which SQLite would store as NULL rather than "".
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

// Unsaved changes are an open SQLite transaction on the one connection: reads on that connection
// see them at once, Save() commits them, and a crash leaves the journal to roll them back.
class Store {
  public:
    ~Store() { Close(); }

    // True only when the file itself was opened. False can still leave a working in-memory store,
    // so IsOpen, not this result, tells whether later calls will find a database.
    bool Open(const std::string& folder) {
        Close();
        std::string path = folder + "/" + PlayerPrefs::kFileName;
        // SQLite would create the file under the umask (often 644) and gives its journal and WAL
        // the same mode; the file is made owner-only first, and an older one is made so too.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) ::close(fd);
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            Files::MakeOwnerOnly(path + suffix);
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK ||
            !Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL") ||
            !Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER "
                  "NOT NULL, value)")) {
            // sqlite3_open_v2 usually hands back a handle even when it fails. Why reads the error
            // text from it, so the log line comes before the close.
            Debug::LogError("[PlayerPrefs] cannot open " + path + ": " + Why() +
                            "; values are kept for this run only");
            sqlite3_close(db_);
            db_ = nullptr;
            return OpenInMemory();
        }
        return true;
    }

    void Close() {
        if (!db_) return;
        // sqlite3_close would roll back an open transaction, so pending changes are committed
        // first.
        if (inTransaction_) Commit();
        sqlite3_close(db_);
        db_ = nullptr;
        inTransaction_ = false;
    }

    bool IsOpen() const { return db_ != nullptr; }
    sqlite3* Connection() const { return db_; }

    // Reads the value of key when it holds the wanted type.
    template <typename Read>
    auto Get(std::string_view key, ValueType type, Read read)
        -> std::optional<decltype(read(nullptr))> {
        sqlite3_stmt* stmt = Prepare("SELECT type, value FROM prefs WHERE key = ?1");
        if (!stmt) return std::nullopt;
        BindKey(stmt, key);
        std::optional<decltype(read(nullptr))> result;
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            // read must copy what it takes from the row, because SQLite's text pointer dies when
            // the statement is finalized below. A value of another type gives nothing and no log
            // line: after SetInt("a", 5), GetFloat("a", 1) returns 1.
            if (sqlite3_column_int(stmt, 0) == type) result = read(stmt);
        } else if (rc != SQLITE_DONE) {
            LogFailure("read", key);
        }
        sqlite3_finalize(stmt);
        return result;
    }

    // bind fills parameter 3 only; the key and type are bound here. The conflict clause replaces
    // value and type together, so a key keeps a single row.
    template <typename Bind>
    void Set(std::string_view key, ValueType type, Bind bind) {
        if (!Begin()) return;
        sqlite3_stmt* stmt = Prepare(
            "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
        if (!stmt) return;
        BindKey(stmt, key);
        sqlite3_bind_int(stmt, 2, type);
        bind(stmt);
        if (sqlite3_step(stmt) != SQLITE_DONE) LogFailure("write", key);
        sqlite3_finalize(stmt);
    }

    bool Has(std::string_view key) {
        sqlite3_stmt* stmt = Prepare("SELECT 1 FROM prefs WHERE key = ?1");
        if (!stmt) return false;
        BindKey(stmt, key);
        bool found = sqlite3_step(stmt) == SQLITE_ROW;
        sqlite3_finalize(stmt);
        return found;
    }

    // No key selects the DELETE without a WHERE, which empties prefs but leaves other tables in
    // the same file alone.
    void Delete(std::optional<std::string_view> key) {
        if (!Begin()) return;
        sqlite3_stmt* stmt =
            Prepare(key ? "DELETE FROM prefs WHERE key = ?1" : "DELETE FROM prefs");
        if (!stmt) return;
        if (key) BindKey(stmt, *key);
        if (sqlite3_step(stmt) != SQLITE_DONE) LogFailure("delete", key.value_or("(all)"));
        sqlite3_finalize(stmt);
    }

    // With nothing pending this succeeds without touching the database. After a failed commit the
    // changes since the last save are rolled back, so reads show the last saved values again.
    bool Commit() {
        if (!inTransaction_) return true;
        if (!Exec("COMMIT")) {
            Debug::LogError("[PlayerPrefs] save failed: " + Why());
            // A failed commit may leave the transaction open; end it so later saves can work.
            if (sqlite3_get_autocommit(db_) == 0) Exec("ROLLBACK");
            inTransaction_ = false;
            return false;
        }
        inTransaction_ = false;
        return true;
    }

  private:
    bool OpenInMemory() {
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK ||
            !Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                  "value)")) {
            Debug::LogError("[PlayerPrefs] cannot keep preferences at all: " + Why());
            sqlite3_close(db_);
            db_ = nullptr;
        }
        return false;
    }

    // Starts a transaction only when none is open. SQLite refuses a BEGIN inside another, so the
    // flag has to match the connection's real state.
    bool Begin() {
        if (!db_) return false;
        if (inTransaction_) return true;
        if (!Exec("BEGIN IMMEDIATE")) {
            Debug::LogError("[PlayerPrefs] cannot start a change: " + Why());
            return false;
        }
        inTransaction_ = true;
        return true;
    }

    bool Exec(const char* sql) {
        return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    sqlite3_stmt* Prepare(const char* sql) {
        if (!db_) return nullptr;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            Debug::LogError(std::string("[PlayerPrefs] query failed: ") + Why());
            return nullptr;
        }
        return stmt;
    }

    static void BindKey(sqlite3_stmt* stmt, std::string_view key) { BindText(stmt, 1, key); }

    void LogFailure(const char* what, std::string_view key) {
        Debug::LogError("[PlayerPrefs] cannot " + std::string(what) + " \"" + std::string(key) +
                        "\": " + Why());
    }

    std::string Why() const { return db_ ? sqlite3_errmsg(db_) : "out of memory"; }

    sqlite3* db_ = nullptr;
    bool inTransaction_ = false;
};

Store& TheStore() {
    // Made on the first call; at normal exit its destructor closes the store and so commits
    // unsaved changes.
    static Store store;
    return store;
}

Store& OpenStore() {
    Store& store = TheStore();
    // After Close, or when even the in-memory database failed, the next call tries the default
    // folder again. An in-memory store counts as open, so the file is not retried behind it.
    if (!store.IsOpen()) store.Open(Files::PrivateDataPath());
    return store;
}
}  // namespace

sqlite3* storage_detail::PrefsDatabaseForOwnTransaction() {
    Store& store = OpenStore();
    // Without this commit a BEGIN by the caller would fail inside the preferences' open
    // transaction. If the commit fails, Commit itself rolls back, and the connection is returned
    // all the same.
    store.Commit();
    return store.Connection();
}

sqlite3* storage_detail::PrefsDatabase() {
    return OpenStore().Connection();
}

bool PlayerPrefs::Open(const std::string& folder) {
    return TheStore().Open(folder);
}
void PlayerPrefs::Close() {
    TheStore().Close();
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return OpenStore()
        .Get(key, kInt, [](sqlite3_stmt* s) { return sqlite3_column_int(s, 1); })
        .value_or(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    OpenStore().Set(key, kInt, [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return OpenStore()
        .Get(key, kFloat,
             [](sqlite3_stmt* s) { return static_cast<float>(sqlite3_column_double(s, 1)); })
        .value_or(defaultValue);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    OpenStore().Set(key, kFloat, [value](sqlite3_stmt* s) {
        // A float widens to double exactly, so a finite value such as 0.1f reads back unchanged.
        sqlite3_bind_double(s, 3, static_cast<double>(value));
    });
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto value = OpenStore().Get(key, kString, [](sqlite3_stmt* s) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
    });
    return value ? *value : std::string(defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    OpenStore().Set(key, kString, [value](sqlite3_stmt* s) { BindText(s, 3, value); });
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return OpenStore().Has(key);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    OpenStore().Delete(key);
}
void PlayerPrefs::DeleteAll() {
    OpenStore().Delete(std::nullopt);
}
bool PlayerPrefs::Save() {
    bool saved = OpenStore().Commit();
    // Runs only after a successful commit, so the platform copies out finished data. It also runs
    // when nothing was pending.
    if (saved) PersistFiles();
    return saved;
}

}  // namespace engine

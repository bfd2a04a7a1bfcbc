#include "engine/storage/Outbox.h"

#include <sqlite3.h>

#include "engine/core/Debug.h"
#include "engine/storage/PersistFiles.h"
#include "engine/storage/PrefsDatabase.h"

namespace engine {
namespace {

// Held in memory only, so each run starts from the default. SetLimit turns 0 into the default, so
// this is at least 1 and the trim in Add spares the message just added.
std::size_t limit = Outbox::kDefaultLimit;

// An empty view may carry a null pointer, which would bind as NULL and break the NOT NULL columns.
// SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns.
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    // The text is fetched before the byte count, since the fetch may convert the value and the
    // count then fits the converted form. Using the count also brings back a body with embedded
    // zero bytes whole.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return std::string(text ? text : "",
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// One statement at a time on the preference connection, each change in its own transaction.
// Reads leave the preferences' unsaved changes alone and find nothing before the first message
// made the table; only a change commits them first and makes the table.
class Table {
  public:
    enum Access { Read, Change };

    explicit Table(Access access)
        : db_(access == Change ? storage_detail::PrefsDatabaseForOwnTransaction()
                               : storage_detail::PrefsDatabase()) {
        if (!db_) return;
        if (access == Read) {
            if (!Exists()) db_ = nullptr;
            return;
        }
        // UNIQUE on key makes a second Add with the same key fail while the first message is still
        // stored. AUTOINCREMENT never hands out the id of a removed row again, so ordering by id
        // stays the order of adding.
        if (sqlite3_exec(db_,
                         "CREATE TABLE IF NOT EXISTS outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                         "key TEXT NOT NULL UNIQUE, destination TEXT NOT NULL, body BLOB NOT NULL, "
                         "state TEXT NOT NULL DEFAULT 'waiting', tries INTEGER NOT NULL DEFAULT 0)",
                         nullptr, nullptr, nullptr) != SQLITE_OK) {
            Fail("cannot make its table");
            db_ = nullptr;
        }
    }
    ~Table() {
        if (inTransaction_) Exec("ROLLBACK");
    }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    bool ok() const { return db_ != nullptr; }

    bool Begin() { return inTransaction_ = Exec("BEGIN IMMEDIATE"); }
    bool Commit() {
        if (!Exec("COMMIT")) {
            Fail("cannot save");
            return false;
        }
        inTransaction_ = false;
        // Where files live in memory until copied out, a message is kept only once copied.
        PersistFiles();
        return true;
    }

    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (!db_ || sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            Fail("query failed");
            return nullptr;
        }
        return stmt;
    }

    // Runs a statement that returns no rows; false (logged) when it failed.
    bool Run(sqlite3_stmt* stmt, const char* what) {
        if (!stmt) return false;
        bool done = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_finalize(stmt);
        if (!done) Fail(what);
        return done;
    }

    std::size_t Count(const char* state) {
        sqlite3_stmt* stmt = Prepare("SELECT COUNT(*) FROM outbox WHERE state = ?1");
        if (!stmt) return 0;
        BindText(stmt, 1, state);
        std::size_t n = sqlite3_step(stmt) == SQLITE_ROW
                            ? static_cast<std::size_t>(sqlite3_column_int64(stmt, 0))
                            : 0;
        sqlite3_finalize(stmt);
        return n;
    }

    void Fail(const std::string& what) const {
        Debug::LogError("[Outbox] " + what + ": " + (db_ ? sqlite3_errmsg(db_) : "no database"));
    }

  private:
    bool Exists() {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(
                db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'outbox'", -1,
                &stmt, nullptr) != SQLITE_OK)
            return false;
        bool found = sqlite3_step(stmt) == SQLITE_ROW;
        sqlite3_finalize(stmt);
        return found;
    }

    bool Exec(const char* sql) {
        return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    sqlite3* db_;
    bool inTransaction_ = false;
};

std::vector<OutboxMessage> Select(Table& table, const char* sql,
                                  std::optional<std::string_view> parameter = std::nullopt) {
    std::vector<OutboxMessage> messages;
    sqlite3_stmt* stmt = table.Prepare(sql);
    if (!stmt) return messages;
    if (parameter) BindText(stmt, 1, *parameter);
    int rc;
    // The column numbers follow the order in kColumns, so both must change together. An error
    // partway is logged, and the rows read up to then are still returned.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        OutboxMessage m;
        m.id = sqlite3_column_int64(stmt, 0);
        m.key = ColumnText(stmt, 1);
        m.destination = ColumnText(stmt, 2);
        m.body = ColumnText(stmt, 3);
        m.state = ColumnText(stmt, 4);
        m.tries = sqlite3_column_int(stmt, 5);
        messages.push_back(std::move(m));
    }
    if (rc != SQLITE_DONE) table.Fail("cannot read");
    sqlite3_finalize(stmt);
    return messages;
}

constexpr const char* kColumns = "SELECT id, key, destination, body, state, tries FROM outbox ";

bool UpdateOne(std::int64_t id, const char* sql, const char* what) {
    Table table(Table::Change);
    if (!table.ok()) return false;
    sqlite3_stmt* stmt = table.Prepare(sql);
    if (!stmt) return false;
    sqlite3_bind_int64(stmt, 1, id);
    if (!table.Run(stmt, what)) return false;
    PersistFiles();
    return true;
}

}  // namespace

bool Outbox::Add(std::string_view key, std::string_view destination, std::string_view body) {
    Table table(Table::Change);
    if (!table.ok() || !table.Begin()) {
        Debug::LogError("[Outbox] a message for " + std::string(destination) +
                        " could not be kept");
        return false;
    }
    sqlite3_stmt* insert =
        table.Prepare("INSERT INTO outbox (key, destination, body) VALUES (?1, ?2, ?3)");
    if (!insert) return false;
    BindText(insert, 1, key);
    BindText(insert, 2, destination);
    sqlite3_bind_blob(insert, 3, body.empty() ? "" : body.data(), static_cast<int>(body.size()),
                      SQLITE_TRANSIENT);
    if (!table.Run(insert, "cannot keep a message")) return false;

    // The count runs inside the transaction and includes the row just inserted. With a limit of 3
    // and 3 already waiting it gives 4, so the 4 - 3 = 1 lowest id goes. After the limit is
    // lowered, one Add can remove several rows. Refused rows are neither counted nor trimmed.
    std::size_t waiting = table.Count(kWaiting);
    if (waiting > limit) {
        sqlite3_stmt* trim = table.Prepare(
            "DELETE FROM outbox WHERE id IN (SELECT id FROM outbox WHERE state = 'waiting' "
            "ORDER BY id LIMIT ?1)");
        if (!trim) return false;
        sqlite3_bind_int64(trim, 1, static_cast<sqlite3_int64>(waiting - limit));
        if (!table.Run(trim, "cannot make room")) return false;
        Debug::LogError("[Outbox] full at " + std::to_string(limit) + " messages: the oldest " +
                        std::to_string(waiting - limit) + " waiting were given up");
    }
    return table.Commit();
}

// A message whose try was only counted still has the lowest id and comes back here again, until
// Remove or MarkRefused lets the next one through.
std::optional<OutboxMessage> Outbox::OldestWaiting(std::string_view destination) {
    Table table(Table::Read);
    if (!table.ok()) return std::nullopt;
    std::vector<OutboxMessage> oldest = Select(
        table,
        (std::string(kColumns) + "WHERE state = 'waiting' AND destination = ?1 ORDER BY id LIMIT 1")
            .c_str(),
        destination);
    if (oldest.empty()) return std::nullopt;
    return std::move(oldest.front());
}

std::vector<OutboxMessage> Outbox::All() {
    Table table(Table::Read);
    if (!table.ok()) return {};
    return Select(table, (std::string(kColumns) + "ORDER BY id").c_str());
}

std::size_t Outbox::CountWaiting() {
    Table table(Table::Read);
    return table.ok() ? table.Count(kWaiting) : 0;
}

std::size_t Outbox::CountRefused() {
    Table table(Table::Read);
    return table.ok() ? table.Count(kRefused) : 0;
}

bool Outbox::Remove(std::int64_t id) {
    return UpdateOne(id, "DELETE FROM outbox WHERE id = ?1", "cannot remove a delivered message");
}

bool Outbox::CountTry(std::int64_t id) {
    return UpdateOne(id, "UPDATE outbox SET tries = tries + 1 WHERE id = ?1", "cannot count a try");
}

bool Outbox::MarkRefused(std::int64_t id) {
    return UpdateOne(id, "UPDATE outbox SET state = 'refused', tries = tries + 1 WHERE id = ?1",
                     "cannot mark a message refused");
}

std::size_t Outbox::Limit() {
    return limit;
}

void Outbox::SetLimit(std::size_t newLimit) {
    limit = newLimit == 0 ? kDefaultLimit : newLimit;
}

}  // namespace engine

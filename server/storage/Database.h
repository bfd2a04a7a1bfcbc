#pragma once
// The one interface the service keeps its data behind. A backend runs transactions of plain SQL
// statements whose parameters are always bound, never pasted into the text. Statements are written
// once for every backend: "?" marks a parameter, and only the schema migrations differ per backend.
//
// The service holds no state of its own between requests: everything lives in the database, so
// several copies of the service can share one PostgreSQL database.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velto::server {

// A failure of the database itself (cannot open, connection lost, a statement refused). Its text
// is one line meant for the service's log, never for a reply.
class DatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

using SqlParam = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
using SqlParams = std::vector<SqlParam>;

// One result row; every backend hands its cells over as text (or none for NULL).
struct SqlRow {
    std::vector<std::optional<std::string>> cells;

    bool IsNull(std::size_t i) const { return i >= cells.size() || !cells[i]; }
    std::string Text(std::size_t i) const { return IsNull(i) ? std::string() : *cells[i]; }
    std::int64_t Int(std::size_t i) const;
    double Real(std::size_t i) const;
};
using SqlRows = std::vector<SqlRow>;

// The statements of one transaction.
enum class DatabaseKind { Sqlite, Postgres };

class Sql {
  public:
    virtual ~Sql() = default;
    // One statement with "?" parameters; its rows (none for most writes without RETURNING).
    virtual SqlRows Query(std::string_view sql, const SqlParams& params = {}) = 0;
    // Several statements without parameters (schema migrations only).
    virtual void Script(std::string_view sql) = 0;
    // Which database runs the statements, for the few a single backend can do in fewer of them.
    virtual DatabaseKind Kind() const = 0;
};

class Database {
  public:
    virtual ~Database() = default;
    // Runs work in one transaction: committed when work returns, rolled back when it throws (the
    // exception goes on to the caller). Safe to call from many threads at once.
    virtual void Transact(const std::function<void(Sql&)>& work) = 0;
    // Runs work that only reads in one transaction that sees a single moment of the data. A
    // backend may run it beside writers (SQLite's readers do not wait for the write lock); one
    // that cannot runs it as Transact does.
    virtual void Read(const std::function<void(Sql&)>& work) { Transact(work); }
    // As Read, for a read that, when it returns, is acted on only through a Transact after it (a
    // signed call's checks before its write): that Transact's answer stands for what this read
    // saw, so a backend may leave out what would make this read's own answer durable. A read that
    // throws is an answer of its own, and is not let off.
    virtual void ReadBeforeWrite(const std::function<void(Sql&)>& work) { Read(work); }
    virtual DatabaseKind Kind() const = 0;
};

// "postgresql://…" (or "postgres://…") opens PostgreSQL; an empty url opens the SQLite file
// "velto.sqlite" in dataDir, creating the folder and the file when needed. Every schema migration
// not yet applied is applied before this returns. Throws DatabaseError with a one-line reason.
std::unique_ptr<Database> OpenDatabase(const std::string& url, const std::string& dataDir);

}  // namespace velto::server

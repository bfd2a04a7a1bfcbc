#include "server/storage/PostgresDatabase.h"

#include <pqxx/pqxx>

#include <unordered_map>

namespace velto::server {

std::string NumberedPlaceholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int next = 1;
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            if (c == quote) quote = 0;
            out.push_back(c);
        } else if (c == '\'' || c == '"') {
            quote = c;
            out.push_back(c);
        } else if (c == '?') {
            out += '$';
            out += std::to_string(next++);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

namespace {
// libpq's messages end with a line break and may run over several lines.
std::string OneLine(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out.push_back(c);
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}
}  // namespace

class PostgresConnection {
  public:
    explicit PostgresConnection(const std::string& url) : connection(url) {}

    // The name of sql's prepared statement on this connection, preparing it on first use.
    const std::string& Prepared(std::string_view sql) {
        std::string key(sql);
        auto found = names.find(key);
        if (found != names.end()) return found->second;
        std::string name(1, 's');
        name += std::to_string(names.size());
        connection.prepare(name, NumberedPlaceholders(sql));
        return names.emplace(std::move(key), std::move(name)).first->second;
    }

    pqxx::connection connection;
    std::unordered_map<std::string, std::string> names;
};

namespace {

class PostgresStatements : public Sql {
  public:
    PostgresStatements(PostgresConnection& connection, pqxx::work& tx)
        : connection_(connection), tx_(tx) {}

    SqlRows Query(std::string_view sql, const SqlParams& params) override {
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size(), nullptr);
        for (std::size_t i = 0; i < params.size(); ++i) {
            const SqlParam& p = params[i];
            if (std::holds_alternative<std::nullptr_t>(p)) continue;
            if (auto* n = std::get_if<std::int64_t>(&p))
                texts[i] = std::to_string(*n);
            else if (auto* d = std::get_if<double>(&p))
                texts[i] = pqxx::to_string(*d);
            else
                texts[i] = std::get<std::string>(p);
            values[i] = texts[i].c_str();
        }
        pqxx::result result = tx_.exec_prepared(connection_.Prepared(sql),
                                                pqxx::prepare::make_dynamic_params(values));
        SqlRows rows;
        rows.reserve(result.size());
        for (const auto& r : result) {
            SqlRow row;
            row.cells.reserve(r.size());
            for (const auto& field : r) {
                if (field.is_null())
                    row.cells.emplace_back();
                else
                    row.cells.emplace_back(std::string(field.c_str(), field.size()));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    void Script(std::string_view sql) override { tx_.exec(std::string(sql)); }

  private:
    PostgresConnection& connection_;
    pqxx::work& tx_;
};

}  // namespace

PostgresDatabase::PostgresDatabase(std::string url, std::size_t poolSize)
    : url_(std::move(url)), poolSize_(poolSize < 1 ? 1 : poolSize) {
    Release(Acquire());
}

PostgresDatabase::~PostgresDatabase() = default;

std::unique_ptr<PostgresConnection> PostgresDatabase::Acquire() {
    {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [&] { return !idle_.empty() || open_ < poolSize_; });
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return connection;
        }
        ++open_;
    }
    try {
        return std::make_unique<PostgresConnection>(url_);
    } catch (const std::exception& e) {
        {
            std::lock_guard lock(mutex_);
            --open_;
        }
        released_.notify_one();
        throw DatabaseError("cannot connect to PostgreSQL: " + OneLine(e.what()));
    }
}

void PostgresDatabase::Release(std::unique_ptr<PostgresConnection> connection) {
    {
        std::lock_guard lock(mutex_);
        if (connection && connection->connection.is_open())
            idle_.push_back(std::move(connection));
        else
            --open_;
    }
    released_.notify_one();
}

void PostgresDatabase::Transact(const std::function<void(Sql&)>& work) {
    for (int attempt = 1;; ++attempt) {
        std::unique_ptr<PostgresConnection> connection = Acquire();
        try {
            {
                pqxx::work tx(connection->connection);
                PostgresStatements statements(*connection, tx);
                work(statements);
                tx.commit();
            }
            Release(std::move(connection));
            return;
        } catch (const pqxx::broken_connection& e) {
            // Dropped, not pooled again; the next attempt opens a fresh connection.
            connection.reset();
            Release(nullptr);
            if (attempt >= 3)
                throw DatabaseError("PostgreSQL connection lost: " + OneLine(e.what()));
        } catch (const pqxx::serialization_failure& e) {
            Release(std::move(connection));
            if (attempt >= 3) throw DatabaseError("PostgreSQL: " + OneLine(e.what()));
        } catch (const pqxx::deadlock_detected& e) {
            Release(std::move(connection));
            if (attempt >= 3) throw DatabaseError("PostgreSQL: " + OneLine(e.what()));
        } catch (const pqxx::in_doubt_error& e) {
            connection.reset();
            Release(nullptr);
            throw DatabaseError("PostgreSQL: the commit's outcome is unknown: " +
                                OneLine(e.what()));
        } catch (const pqxx::failure& e) {
            Release(std::move(connection));
            throw DatabaseError("PostgreSQL: " + OneLine(e.what()));
        } catch (...) {
            Release(std::move(connection));
            throw;
        }
    }
}

}  // namespace velto::server

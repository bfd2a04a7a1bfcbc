#include "server/storage/PostgresDatabase.h"

#include <pqxx/pqxx>

#include <algorithm>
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

    // Opens one, or throws DatabaseError.
    static std::unique_ptr<PostgresConnection> Open(const std::string& url, bool readOnly) {
        try {
            auto opened = std::make_unique<PostgresConnection>(url);
            if (readOnly) {
                pqxx::nontransaction setup(opened->connection);
                // Statements outside a transaction block take it too: a write by mistake in a read
                // is refused, as on SQLite's reading connections.
                setup.exec("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
            }
            return opened;
        } catch (const std::exception& e) {
            throw DatabaseError("cannot connect to PostgreSQL: " + OneLine(e.what()));
        }
    }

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
    PostgresStatements(PostgresConnection& connection, pqxx::transaction_base& tx)
        : connection_(connection), tx_(tx) {}

    SqlRows Query(std::string_view sql, const SqlParams& params) override {
        // Sized up front because values points into these strings, and growing the vector could
        // move them. A null parameter keeps its nullptr, which is sent as NULL.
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
    DatabaseKind Kind() const override { return DatabaseKind::Postgres; }

  private:
    PostgresConnection& connection_;
    pqxx::transaction_base& tx_;
};

}  // namespace

PostgresDatabase::PostgresDatabase(std::string url, std::size_t poolSize)
    : url_(std::move(url)),
      writerCount_(std::max<std::size_t>(1, poolSize / 2)),
      readerCount_(
          std::max<std::size_t>(1, poolSize > writerCount_ ? poolSize - writerCount_ : 1)) {
    Release(Acquire());
    for (std::size_t i = 0; i < writerCount_; ++i)
        writers_.emplace_back([this] { WriteLoop(); });
}

PostgresDatabase::~PostgresDatabase() {
    {
        std::lock_guard lock(queueMutex_);
        closing_ = true;
    }
    queued_.notify_all();
    for (std::thread& writer : writers_)
        writer.join();
}

std::unique_ptr<PostgresConnection> PostgresDatabase::Acquire() {
    {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [&] { return !idle_.empty() || open_ < readerCount_; });
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return connection;
        }
        ++open_;
    }
    try {
        return PostgresConnection::Open(url_, true);
    } catch (...) {
        {
            std::lock_guard lock(mutex_);
            --open_;
        }
        released_.notify_one();
        throw;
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

void PostgresDatabase::Read(const std::function<void(Sql&)>& work) {
    for (int attempt = 1;; ++attempt) {
        std::unique_ptr<PostgresConnection> connection = Acquire();
        try {
            {
                pqxx::nontransaction tx(connection->connection);
                PostgresStatements statements(*connection, tx);
                work(statements);
            }
            Release(std::move(connection));
            return;
        } catch (const pqxx::broken_connection& e) {
            connection.reset();
            Release(nullptr);
            if (attempt >= 3)
                throw DatabaseError("PostgreSQL connection lost: " + OneLine(e.what()));
        } catch (const pqxx::failure& e) {
            Release(std::move(connection));
            throw DatabaseError("PostgreSQL: " + OneLine(e.what()));
        } catch (...) {
            Release(std::move(connection));
            throw;
        }
    }
}

void PostgresDatabase::Transact(const std::function<void(Sql&)>& work) {
    Job job{&work};
    {
        std::unique_lock lock(queueMutex_);
        if (closing_) throw DatabaseError("PostgreSQL: the database is being closed");
        queue_.push_back(&job);
        queued_.notify_one();
        job.finished.wait(lock, [&job] { return job.done; });
    }
    if (job.error) std::rethrow_exception(job.error);
}

void PostgresDatabase::WriteLoop() {
    // The lane's own connection, kept from one batch to the next.
    std::unique_ptr<PostgresConnection> connection;
    std::unique_lock lock(queueMutex_);
    for (;;) {
        queued_.wait(lock, [this] { return closing_ || !queue_.empty(); });
        // Work queued before closing is still written and answered.
        if (queue_.empty()) return;
        const auto take = static_cast<std::ptrdiff_t>(std::min(queue_.size(), kMostPerCommit));
        std::vector<Job*> batch(queue_.begin(), queue_.begin() + take);
        queue_.erase(queue_.begin(), queue_.begin() + take);
        lock.unlock();
        WriteBatch(connection, batch);
        lock.lock();
        // Under the lock: a job lives on its caller's stack, which may unwind once done is set.
        for (Job* j : batch) {
            j->done = true;
            j->finished.notify_one();
        }
    }
}

namespace {
// What a caller sees of a failure: the database's own as one line, any other (a refusal) as is.
std::exception_ptr AsCallerSees(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const pqxx::failure& e) {
        return std::make_exception_ptr(DatabaseError("PostgreSQL: " + OneLine(e.what())));
    } catch (...) {
        return std::current_exception();
    }
}
}  // namespace

void PostgresDatabase::WriteBatch(std::unique_ptr<PostgresConnection>& connection,
                                  const std::vector<Job*>& batch) {
    if (batch.size() > 1 && WriteTogether(connection, batch)) return;
    for (Job* j : batch)
        if (!j->error) WriteAlone(connection, *j);
}

bool PostgresDatabase::WriteTogether(std::unique_ptr<PostgresConnection>& connection,
                                     const std::vector<Job*>& batch) {
    try {
        if (!connection || !connection->connection.is_open())
            connection = PostgresConnection::Open(url_, false);
    } catch (...) {
        for (Job* j : batch)
            j->error = std::current_exception();
        return true;
    }
    try {
        pqxx::work tx(connection->connection);
        PostgresStatements statements(*connection, tx);
        for (Job* j : batch) {
            try {
                (*j->work)(statements);
            } catch (const pqxx::broken_connection&) {
                throw;
            } catch (const pqxx::serialization_failure&) {
                // Not this job's own doing: every job runs again on its own.
                return false;
            } catch (const pqxx::deadlock_detected&) {
                return false;
            } catch (...) {
                // This job failed by itself (a refusal, a constraint): it alone keeps the failure,
                // and the others, rolled back with it, run again each on its own.
                j->error = AsCallerSees(std::current_exception());
                return false;
            }
        }
        tx.commit();
        return true;
    } catch (const pqxx::in_doubt_error& e) {
        connection.reset();
        for (Job* j : batch)
            j->error = std::make_exception_ptr(
                DatabaseError("PostgreSQL: the commit's outcome is unknown: " + OneLine(e.what())));
        return true;
    } catch (const pqxx::broken_connection&) {
        connection.reset();
        return false;
    } catch (const pqxx::failure&) {
        // Refused at BEGIN or COMMIT: alone, each job meets its own outcome.
        return false;
    }
}

void PostgresDatabase::WriteAlone(std::unique_ptr<PostgresConnection>& connection, Job& job) {
    for (int attempt = 1;; ++attempt) {
        try {
            if (!connection || !connection->connection.is_open())
                connection = PostgresConnection::Open(url_, false);
        } catch (...) {
            job.error = std::current_exception();
            return;
        }
        try {
            pqxx::work tx(connection->connection);
            PostgresStatements statements(*connection, tx);
            (*job.work)(statements);
            tx.commit();
            return;
        } catch (const pqxx::broken_connection& e) {
            // Dropped; the next attempt opens a fresh connection.
            connection.reset();
            if (attempt >= 3) {
                job.error = std::make_exception_ptr(
                    DatabaseError("PostgreSQL connection lost: " + OneLine(e.what())));
                return;
            }
        } catch (const pqxx::serialization_failure& e) {
            if (attempt >= 3) {
                job.error =
                    std::make_exception_ptr(DatabaseError("PostgreSQL: " + OneLine(e.what())));
                return;
            }
        } catch (const pqxx::deadlock_detected& e) {
            if (attempt >= 3) {
                job.error =
                    std::make_exception_ptr(DatabaseError("PostgreSQL: " + OneLine(e.what())));
                return;
            }
        } catch (const pqxx::in_doubt_error& e) {
            connection.reset();
            job.error = std::make_exception_ptr(
                DatabaseError("PostgreSQL: the commit's outcome is unknown: " + OneLine(e.what())));
            return;
        } catch (...) {
            job.error = AsCallerSees(std::current_exception());
            return;
        }
    }
}

}  // namespace velto::server

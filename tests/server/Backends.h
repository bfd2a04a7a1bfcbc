#pragma once
// The two storage backends as test parameters: a fresh SQLite file, or a fresh database in the
// process's throwaway PostgreSQL cluster. Open() may be called again for a second connection to
// the same data.

#include <memory>
#include <string>

#include "server/storage/Database.h"
#include "harness/TempFolder.h"
#include "harness/PostgresCluster.h"

namespace velto::test {

enum class Backend { Sqlite, Postgres };

inline std::string BackendName(const testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

class BackendData {
  public:
    explicit BackendData(Backend backend) : backend_(backend) {
        if (backend == Backend::Postgres) url_ = PostgresCluster::Shared().Fresh();
    }
    std::unique_ptr<server::Database> Open() { return server::OpenDatabase(url_, folder_.path()); }
    const std::string& Url() const { return url_; }
    const std::string& Folder() const { return folder_.path(); }
    Backend backend() const { return backend_; }

  private:
    Backend backend_;
    TempFolder folder_;
    std::string url_;
};

}  // namespace velto::test

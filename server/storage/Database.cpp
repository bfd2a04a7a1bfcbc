#include "server/storage/Database.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "server/Log.h"
#include "server/storage/Migrations.h"
#include "server/storage/PostgresDatabase.h"
#include "server/storage/SqliteDatabase.h"

namespace velto::server {

std::int64_t SqlRow::Int(std::size_t i) const {
    if (IsNull(i)) return 0;
    const std::string& text = *cells[i];
    std::int64_t value = 0;
    // Success alone is not enough, as from_chars stops at the first character that does not fit:
    // "12x" gives 12 with end at the "x", which the second test refuses.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw DatabaseError("a column held \"" + text + "\" where a whole number belongs");
    return value;
}

double SqlRow::Real(std::size_t i) const {
    if (IsNull(i)) return 0;
    const std::string& text = *cells[i];
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size())
        throw DatabaseError("a column held \"" + text + "\" where a number belongs");
    return value;
}

std::unique_ptr<Database> OpenDatabase(const std::string& url, const std::string& dataDir) {
    std::unique_ptr<Database> db;
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        db = std::make_unique<PostgresDatabase>(url);
    } else if (!url.empty()) {
        throw DatabaseError("the database URL must start with postgresql:// (SQLite needs none)");
    } else {
        if (dataDir.empty()) throw DatabaseError("no data folder was given for the SQLite file");
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::create_directories(dataDir, ec);
        if (ec)
            throw DatabaseError("cannot create the data folder " + dataDir + ": " + ec.message());
        // Device keys and pupils' names are in the file: the service's own user alone reads it.
        fs::permissions(dataDir, fs::perms::owner_all, fs::perm_options::replace, ec);
        if (ec) LogLine("the data folder " + dataDir + " keeps its permissions: " + ec.message());
        const fs::path file = fs::path(dataDir) / "velto.sqlite";
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
        // The log and its index are made by SQLite with the file's own permissions.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const fs::path part = file.string() + suffix;
            if (fs::exists(part, ec))
                fs::permissions(part, fs::perms::owner_read | fs::perms::owner_write,
                                fs::perm_options::replace, ec);
        }
        db = std::make_unique<SqliteDatabase>(file.string());
    }
    ApplyMigrations(*db);
    return db;
}

}  // namespace velto::server

#pragma once
// Versioned schema migrations, one list for every backend. Each version is applied once, in order,
// inside one transaction with its record in "schema_migrations"; copies of the service starting
// together on one PostgreSQL take turns.

#include <vector>

#include "server/storage/Database.h"

namespace velto::server {

struct Migration {
    int version;
    const char* name;
    const char* sqlite;
    const char* postgres;
};

const std::vector<Migration>& Migrations();

// Applies what is missing; throws DatabaseError when the database is newer than this service.
// Returns the version the database is at.
int ApplyMigrations(Database& db);

}  // namespace velto::server

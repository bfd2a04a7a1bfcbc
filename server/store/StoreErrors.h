#pragma once
// What the store reports besides the database's own failures.

#include <stdexcept>

namespace velto::server {

// A name or address that must be unique is taken already, or a named parent record is missing.
class StoreConflict : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace velto::server

#pragma once
// `velto-service admin …`: schools, accounts, classes, pupils and devices from the command line.

#include <iosfwd>

#include "server/CommandLine.h"
#include "server/storage/Database.h"

namespace velto::server {

// Runs one command; what it made goes to out. Throws std::runtime_error with a one-line reason.
void RunAdminCommand(Database& db, const AdminCommand& command, std::istream& in,
                     std::ostream& out);

// A new password of 16 letters and digits, for accounts whose password the admin did not give.
std::string NewPassword();

}  // namespace velto::server

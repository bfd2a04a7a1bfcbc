#pragma once
// The service's log: one line per event on standard error, with the UTC time. Never given a
// password, a device key or a request body.

#include <string>

namespace velto::server {

void LogLine(const std::string& line);
// Lines of ordinary events (each refusal) are left out; errors are always written.
void SetQuiet(bool quiet);
void LogEvent(const std::string& line);

}  // namespace velto::server

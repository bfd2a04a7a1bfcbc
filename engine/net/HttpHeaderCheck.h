#pragma once
// Checks on the headers a request is given, shared by every HTTP client of engine/net.

#include <string>

namespace engine {

// A header that could end the header block early or smuggle a second header is refused.
bool IsSafeHeader(const std::string& name, const std::string& value);
bool EqualsIgnoringCase(const std::string& a, const char* b);

}  // namespace engine

#pragma once
// Checks on what a request is given (its URL's scheme, its headers), shared by every HTTP client
// of engine/net.

#include <string>

namespace engine {

// A header that could end the header block early or smuggle a second header is refused.
bool IsSafeHeader(const std::string& name, const std::string& value);
bool EqualsIgnoringCase(const std::string& a, const char* b);
// A file: URL, in any case.
bool HasFileScheme(const std::string& url);

}  // namespace engine

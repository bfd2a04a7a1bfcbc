/*
 * Tests the text of headers and URLs without keeping any state. HasFileScheme relies on
 * EqualsIgnoringCase, so both ignore case in the same way.
 */
#include "engine/net/HttpHeaderCheck.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace engine {
namespace {
bool IsTokenChar(unsigned char c) {
    return std::isalnum(c) || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}
}  // namespace

// A header that could end the header block early or smuggle a second header is refused.
bool IsSafeHeader(const std::string& name, const std::string& value) {
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) {
            return IsTokenChar(static_cast<unsigned char>(c));
        }))
        return false;
    // The explicit length 3 keeps the NUL in the set; built from the bare literal, the string
    // would stop before it and a NUL in the value would pass.
    return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
    std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool HasFileScheme(const std::string& url) {
    return url.size() >= 5 && EqualsIgnoringCase(url.substr(0, 5), "file:");
}

}  // namespace engine

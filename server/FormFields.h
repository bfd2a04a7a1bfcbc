#pragma once
// The fields of a URL-encoded form body (application/x-www-form-urlencoded).

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velto::server {

// Name to value; none when the body is not a well-formed form or names a field twice.
std::optional<std::map<std::string, std::string>> ParseFormFields(std::string_view body);

}  // namespace velto::server

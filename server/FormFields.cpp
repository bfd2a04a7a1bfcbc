/*
 * Splits the body at "&" and "=" first and decodes the pieces afterwards, so an encoded separator
 * such as %26 stays part of a value. One bad escape or repeated name rejects the whole form.
 */
#include "server/FormFields.h"

namespace velto::server {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both digits must be present: "%4" at the end fails, while "%41" gives 4 * 16 + 1 =
            // 65, the letter A.
            if (i + 2 >= text.size()) return std::nullopt;
            int high = HexValue(text[i + 1]);
            int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::optional<std::map<std::string, std::string>> ParseFormFields(std::string_view body) {
    std::map<std::string, std::string> fields;
    while (!body.empty()) {
        std::size_t end = body.find('&');
        std::string_view pair = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
        // Tolerates stray separators, as in "a=1&&b=2".
        if (pair.empty()) continue;
        std::size_t eq = pair.find('=');
        auto name = Decode(pair.substr(0, eq));
        // A name without "=" is kept with an empty value.
        auto value =
            Decode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        if (!name || !value) return std::nullopt;
        // emplace refuses a name already present. Names are compared decoded, so "a=1&%61=2"
        // counts as a repeat.
        if (!fields.emplace(std::move(*name), std::move(*value)).second) return std::nullopt;
    }
    return fields;
}

}  // namespace velto::server

#include <cctype>

#include "engine/net/Http.h"

namespace engine {

std::string Http::EncodeForm(const HttpFormFields& fields) {
    // Every byte outside A-Z a-z 0-9 - . _ ~ is percent-encoded, so "&", "=", "+" and spaces in
    // names or values arrive as written.
    auto escape = [](const std::string& text) {
        static const char kDigits[] = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : text) {
            if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
                out.push_back(static_cast<char>(c));
            } else {
                out.push_back('%');
                out.push_back(kDigits[c >> 4]);
                out.push_back(kDigits[c & 0x0f]);
            }
        }
        return out;
    };
    std::string encoded;
    for (const auto& [name, value] : fields) {
        if (!encoded.empty()) encoded.push_back('&');
        encoded += escape(name) + "=" + escape(value);
    }
    return encoded;
}

}  // namespace engine

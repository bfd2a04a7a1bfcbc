#pragma once
// Words are stored as UTF-8 but counted and laid out in 16-bit characters, one tile each.

#include <string>
#include <string_view>

namespace Games {

// Invalid UTF-8 bytes become U+FFFD; characters beyond the 16-bit range become surrogate pairs
// (and each half of a pair writes back as U+FFFD).
std::u16string ToUtf16(std::string_view text);
std::string ToUtf8(char16_t character);

}  // namespace Games

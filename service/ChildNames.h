#pragma once
// A family's child's name, as the game's tablet and the family's page on the service both take
// it, so a name given on one always fits the other's buttons and lists. It holds nothing but the
// standard library on purpose: the game and the service both include it.

#include <cstddef>
#include <string>

namespace ChildNames {

inline constexpr std::size_t kLongest = 24;
inline constexpr std::size_t kMostChildren = 6;

// Trimmed, or empty when it cannot be a name (empty, longer than kLongest letters, control
// characters).
inline std::string Clean(const std::string& name) {
    const char* space = " \t\r\n";
    std::size_t first = name.find_first_not_of(space);
    if (first == std::string::npos) return "";
    std::string trimmed = name.substr(first, name.find_last_not_of(space) - first + 1);
    // Letters, not bytes: the name field counts "Zoë" as three, and so does this.
    std::size_t letters = 0;
    for (unsigned char c : trimmed)
        if ((c & 0xC0) != 0x80) ++letters;
    if (letters > kLongest) return "";
    for (unsigned char c : trimmed)
        if (c < 0x20 || c == 0x7f) return "";
    return trimmed;
}

}  // namespace ChildNames

/*
 * Decodes UTF-8 into 16-bit characters and writes single 16-bit characters back as UTF-8. In
 * ToUtf16 the lead byte sets the length of a sequence and the bytes after it are checked. A
 * sequence that fails is replaced and decoding goes on, so neither function reports an error.
 */
#include "content/Utf16Text.h"

namespace Games {

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    // Room enough, since the result never has more 16-bit characters than the text has bytes.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        char32_t code = 0xFFFD;
        size_t length = 1;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead >> 5) == 0x6) {
            length = 2;
        } else if ((lead >> 4) == 0xE) {
            length = 3;
        } else if ((lead >> 3) == 0x1E) {
            length = 4;
        }
        if (length > 1) {
            // Keeps the lead's payload bits, then takes six more from each following byte: E2 82
            // AC starts as 2, becomes 0x82 and ends as 0x20AC.
            char32_t value = lead & (0x7F >> length);
            bool valid = i + length <= text.size();
            for (size_t k = 1; valid && k < length; ++k) {
                unsigned char next = static_cast<unsigned char>(text[i + k]);
                if ((next >> 6) != 0x2) valid = false;
                value = (value << 6) | (next & 0x3F);
            }
            if (valid && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF)) {
                code = value;
            } else {
                // Steps over the lead alone, so the bytes after it are decoded afresh: E2 41 gives
                // U+FFFD and then A.
                length = 1;
            }
        }
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return out;
}

std::string ToUtf8(char16_t character) {
    char32_t c = character;
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
        // Half of a surrogate pair has no UTF-8 form of its own.
        out = "\xEF\xBF\xBD";
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

}  // namespace Games

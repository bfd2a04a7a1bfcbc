/*
 * Encodes text for HTML, CSV and query strings. Each function reads its input once and returns a
 * new string, so applying one twice encodes twice.
 */
#include "server/teacher/Html.h"

namespace velto::server::teacher {

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            // Going character by character keeps the ampersands of the added entities from being
            // escaped again. Both kinds of quote are replaced, so the result fits attributes
            // quoted either way.
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string CsvCell(std::string_view text) {
    std::string cell(text);
    // The apostrophe goes in before the quoting test, so it ends up inside the quotes: =A1,B1
    // becomes "'=A1,B1".
    if (!cell.empty() && (cell[0] == '=' || cell[0] == '+' || cell[0] == '-' || cell[0] == '@' ||
                          cell[0] == '\t' || cell[0] == '\r'))
        cell.insert(cell.begin(), '\'');
    if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
    std::string quoted = "\"";
    for (char c : cell) {
        // A quote inside a quoted cell is written twice, as CSV readers expect.
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string UrlEncode(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are read as unsigned so that the shift below gives an index from 0 to 15. "a?e"
    // becomes "a%3Fe", a space becomes "%20", and each byte of a multi-byte character is encoded
    // on its own.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace velto::server::teacher

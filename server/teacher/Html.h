#pragma once
// Text made safe for where it goes: HTML text and attributes, and CSV cells that a spreadsheet
// opens (a cell starting with "=", "+", "-" or "@" would run as a formula there).

#include <string>
#include <string_view>

namespace velto::server::teacher {

std::string Escape(std::string_view text);
std::string CsvCell(std::string_view text);
// For query strings of links the pages make.
std::string UrlEncode(std::string_view text);

}  // namespace velto::server::teacher

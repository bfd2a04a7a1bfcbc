// The lenient readers of JsonNode: every kind of value reads as every type, documented in the
// header.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "engine/json/JsonNode.h"
#include "engine/json/JsonTree.h"

namespace engine {
namespace {
std::string_view Trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

// A plain decimal number and nothing else: no hex, no "inf" or "nan", no trailing junk.
std::optional<double> ParseNumber(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    // Only the characters of a decimal number reach strtod, which alone would also take hex, "inf"
    // and "nan" (floating-point from_chars is missing from some standard libraries the game builds
    // with). The app never changes the C locale, so the decimal point is ".".
    if (!std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' ||
                   c == 'E' || c == '+' || c == '-';
        }))
        return std::nullopt;
    std::string copy(text);
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<bool> ParseBool(std::string_view text) {
    text = Trim(text);
    auto equalsIgnoringCase = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == y;
               });
    };
    if (equalsIgnoringCase(text, "true")) return true;
    if (equalsIgnoringCase(text, "false")) return false;
    return std::nullopt;
}

float AsFloatClamped(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(v, -kMax, kMax));
}
}  // namespace

std::string JsonNode::AsString() const {
    if (!value_) return "";
    if (json_detail::Access::Tree(value_)->is_string())
        return json_detail::Access::Tree(value_)->get<std::string>();
    if (json_detail::Access::Tree(value_)->is_number() ||
        json_detail::Access::Tree(value_)->is_boolean())
        return Dump();
    return "";
}

double JsonNode::AsDouble() const {
    if (!value_) return 0;
    if (json_detail::Access::Tree(value_)->is_number()) {
        double v = json_detail::Access::Tree(value_)->get<double>();
        return std::isfinite(v) ? v : 0;
    }
    if (json_detail::Access::Tree(value_)->is_boolean())
        return json_detail::Access::Tree(value_)->get<bool>() ? 1 : 0;
    if (json_detail::Access::Tree(value_)->is_string())
        return ParseNumber(json_detail::Access::Tree(value_)->get_ref<const std::string&>())
            .value_or(0);
    return 0;
}

float JsonNode::AsFloat() const {
    return AsFloatClamped(AsDouble());
}

int JsonNode::AsInt() const {
    if (value_ && json_detail::Access::Tree(value_)->is_number_integer()) {
        // Integers read exactly (no trip through double), clamped to the int range.
        if (json_detail::Access::Tree(value_)->is_number_unsigned()) {
            auto v = json_detail::Access::Tree(value_)->get<std::uint64_t>();
            return v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                       ? std::numeric_limits<int>::max()
                       : static_cast<int>(v);
        }
        auto v = json_detail::Access::Tree(value_)->get<std::int64_t>();
        return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max()));
    }
    double v = std::trunc(AsDouble());
    return static_cast<int>(std::clamp(v, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

bool JsonNode::AsBool() const {
    if (!value_) return false;
    if (json_detail::Access::Tree(value_)->is_boolean())
        return json_detail::Access::Tree(value_)->get<bool>();
    if (json_detail::Access::Tree(value_)->is_number()) return AsDouble() != 0;
    if (json_detail::Access::Tree(value_)->is_string()) {
        const auto& text = json_detail::Access::Tree(value_)->get_ref<const std::string&>();
        if (auto b = ParseBool(text)) return *b;
        return ParseNumber(text).value_or(0) != 0;
    }
    return false;
}

}  // namespace engine

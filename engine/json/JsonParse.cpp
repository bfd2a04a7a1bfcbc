// JsonNode::Parse: tells blank or non-JSON text apart from JSON the parser rejects, and keeps
// nesting within what the recursive writer and copier can handle.
#include <string>

#include "engine/json/JsonNode.h"
#include "engine/json/JsonTree.h"

namespace engine {
namespace {
constexpr int kMaxDepth = 512;

// Deepest bracket nesting outside strings; stops counting once past the limit.
int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > deepest) deepest = depth;
            if (deepest > kMaxDepth) break;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}
}  // namespace

char JsonFirstChar(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return c;
    return '\0';
}

JsonParseResult JsonNode::Parse(std::string_view text) {
    JsonParseResult result;
    char first = JsonFirstChar(text);
    if (first == '\0') return result;
    bool looksStructured = first == '{' || first == '[';
    if (looksStructured && NestingDepth(text) > kMaxDepth) {
        result.kind = JsonParseResult::Rejected;
        result.error = "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return result;
    }
    try {
        result.node = json_detail::Access::Own(json_detail::Json::parse(text.begin(), text.end()));
        result.kind = JsonParseResult::Value;
    } catch (const json_detail::Json::exception& e) {
        // Not only parse_error: a number too large for a double throws out_of_range.
        if (looksStructured) {
            result.kind = JsonParseResult::Rejected;
            result.error = e.what();
        }
    }
    return result;
}

}  // namespace engine

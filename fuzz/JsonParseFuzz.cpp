// Feeds arbitrary bytes to JsonNode::Parse and checks what it promises: a value writes back to text
// that parses to the same value, every lenient reader works on every node, and a rejection always
// says why. Any crash, sanitizer report or leak is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/json/JsonNode.h"

namespace {
void Check(bool holds) {
    if (!holds) __builtin_trap();
}

void Walk(const engine::JsonNode& node, int depth) {
    (void)node.AsString();
    (void)node.AsInt();
    (void)node.AsFloat();
    (void)node.AsBool();
    Check(node.IsObject() || node.IsArray() || node.Count() == 0);
    Check(node.HasKey("missing") || node["missing"].IsNull());
    Check(node[-1].IsNull() && node[static_cast<int>(node.Count())].IsNull());
    std::size_t children = 0;
    for (engine::JsonNode child : node) {
        if (depth < 64) Walk(child, depth + 1);
        ++children;
    }
    Check(children == node.Count());
    for (const auto& key : node.Keys())
        Check(node.HasKey(key));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Debug::SetEcho(false), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::JsonParseResult result = engine::JsonNode::Parse(text);
    switch (result.kind) {
        case engine::JsonParseResult::Value: {
            Check(result.error.empty());
            std::string written = result.node.Dump();
            engine::JsonParseResult again = engine::JsonNode::Parse(written);
            Check(again.kind == engine::JsonParseResult::Value);
            Check(again.node.Dump() == written);
            Walk(result.node, 0);
            // Changing a copy leaves the parsed node as it was.
            engine::JsonNode copy = result.node;
            if (copy.IsObject()) copy.Set("fuzz", 1);
            if (copy.IsArray()) copy.Add(1);
            Check(result.node.Dump() == written);
            break;
        }
        case engine::JsonParseResult::Rejected:
            Check(!result.error.empty() && result.node.IsNull());
            break;
        case engine::JsonParseResult::Empty:
            Check(result.error.empty() && result.node.IsNull());
            break;
    }
    return 0;
}

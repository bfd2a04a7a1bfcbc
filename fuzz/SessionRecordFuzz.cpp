// Feeds arbitrary bytes to the reader of a session record (what the autoplayer prints and counts
// for every finished sequence). It never fails: every count it gives back is consistent.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "autoplay/SequenceResult.h"
#include "engine/json/JsonNode.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using velto::fuzz::Check;
    velto::fuzz::Quiet();
    engine::JsonParseResult parsed =
        engine::JsonNode::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (parsed.kind != engine::JsonParseResult::Value) return 0;
    for (bool won : {false, true}) {
        Autoplay::SequenceResult r = Autoplay::ReadSequenceResult(parsed.node, won, !won);
        Check(r.won == won && r.skippedOut == !won);
        Check(r.games >= 0 && r.attempts >= 0 && r.right >= 0 && r.right <= r.attempts);
        Check(r.record.Dump() == parsed.node.Dump());
    }
    return 0;
}

// Feeds arbitrary bytes to what the service makes of a posted session record: the JSON parse the
// save route does, then ReadSessionRecord. A record it accepts must hold only what the service may
// store (xp 0 to 15, a phase 1 to 5, a share from 0 to 1, storable texts); a refusal must say what
// is wrong.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "fuzz/FuzzCheck.h"
#include "server/SessionRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using velto::fuzz::Check;
    nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    velto::server::SessionRecord record;
    std::string error = velto::server::ReadSessionRecord(json, record);
    if (!error.empty()) return 0;
    Check(json.is_object());
    Check(record.xp >= 0 && record.xp <= 15);
    Check(record.phase >= 1 && record.phase <= 5);
    Check(std::isfinite(record.percentComplete) && record.percentComplete >= 0 &&
          record.percentComplete <= 1);
    Check(velto::server::IsStorableText(record.sound, 1 << 16));
    Check(velto::server::IsStorableText(record.playerId, 1 << 16));
    Check(record.games.size() == json["games"].size());
    return 0;
}

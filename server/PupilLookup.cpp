/*
 * Turns the id text of a signed call into a pupil's number, or refuses the call with one 404
 * whatever the reason.
 */
#include "server/PupilLookup.h"

#include <charconv>

#include "server/Replies.h"
#include "server/store/Classes.h"

namespace velto::server {

std::int64_t PupilOfDevice(Sql& sql, const Device& device, const std::string& pupilId) {
    std::int64_t id = 0;
    auto [end, error] = std::from_chars(pupilId.data(), pupilId.data() + pupilId.size(), id);
    // "12x" parses as 12 but stops at the x, so it is refused; the database is asked last.
    if (pupilId.empty() || error != std::errc() || end != pupilId.data() + pupilId.size() ||
        id <= 0 || device.isParent || !IsPupilOfTeacher(sql, id, device.accountId))
        throw Refusal(404, codes::kUnknownPupil, "There is no such pupil in this device's classes");
    return id;
}

}  // namespace velto::server

#include "server/PupilLookup.h"

#include <charconv>

#include "server/Replies.h"
#include "server/store/Classes.h"

namespace velto::server {
namespace {

[[noreturn]] void Unknown() {
    throw Refusal(404, codes::kUnknownPupil, "There is no such pupil in this device's classes");
}

}  // namespace

std::int64_t PupilIdOf(const Device& device, const std::string& pupilId) {
    std::int64_t id = 0;
    auto [end, error] = std::from_chars(pupilId.data(), pupilId.data() + pupilId.size(), id);
    if (pupilId.empty() || error != std::errc() || end != pupilId.data() + pupilId.size() ||
        id <= 0 || device.isParent)
        Unknown();
    return id;
}

void CheckPupilOfDevice(Sql& sql, const Device& device, std::int64_t pupilId) {
    if (device.isParent || !IsPupilOfTeacher(sql, pupilId, device.accountId)) Unknown();
}

std::int64_t PupilOfDevice(Sql& sql, const Device& device, const std::string& pupilId) {
    const std::int64_t id = PupilIdOf(device, pupilId);
    CheckPupilOfDevice(sql, device, id);
    return id;
}

}  // namespace velto::server

#pragma once
// The pupil a signed call names, as long as the calling device may act for them: the pupil sits
// in a class of the teacher who enrolled the device.

#include <cstdint>
#include <string>

#include "server/storage/Database.h"
#include "server/store/Devices.h"

namespace velto::server {

// Throws Refusal (404, "unknown-pupil") for an id that is not a pupil of the device's teacher.
std::int64_t PupilOfDevice(Sql& sql, const Device& device, const std::string& pupilId);

}  // namespace velto::server

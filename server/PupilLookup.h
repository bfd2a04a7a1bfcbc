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

// The same in two halves, so that a call can refuse what needs no database before it waits for
// the writer. PupilIdOf throws the same Refusal for an id no teacher's device could name (not a
// positive decimal number, or a family's device); CheckPupilOfDevice for a pupil who is not, or
// no longer, in a class of the device's teacher.
std::int64_t PupilIdOf(const Device& device, const std::string& pupilId);
void CheckPupilOfDevice(Sql& sql, const Device& device, std::int64_t pupilId);

}  // namespace velto::server

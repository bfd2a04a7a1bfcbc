#pragma once
// A family's children as the service keeps them: pupils of the family's own class, which no
// teacher's list shows. Each child is known by the key its home device made when the parent added
// them there, so records of a child the service has not met yet (a device that played offline)
// make the child on arrival, under the name the device calls them.

#include <cstdint>
#include <optional>
#include <string>

#include "server/storage/Database.h"
#include "server/store/Devices.h"

namespace velto::server {

// The school row every family's class hangs under (a class needs a school; a family has none).
inline constexpr const char* kFamiliesSchool = "Velto families";

// The parent's family class, or none before their first child's record.
std::optional<std::int64_t> FindFamilyClass(Sql& sql, std::int64_t parentId);
// The same, made on first need.
std::int64_t FamilyClass(Sql& sql, std::int64_t parentId, std::int64_t now);

// 8 to 64 lower-case letters, digits or "-": what a device makes for a child.
bool IsChildKey(const std::string& key);

// The pupil row of the child a family's device names, made on first need; the name follows what
// the device calls the child (a parent renames a child on the device). A bad or empty name keeps
// the stored one, or "Child" for a new child. Throws Refusal ("unknown-pupil") for a bad key or a
// device that is not a family's.
std::int64_t ChildOfFamilyDevice(Sql& sql, const Device& device, const std::string& key,
                                 const std::string& name, std::int64_t now);

}  // namespace velto::server

#pragma once
// A family's children as the service keeps them: pupils of the family's own class, which no
// teacher's list shows. Each child is known by the key its home device made when the parent added
// them there, so records of a child the service has not met yet (a device that played offline)
// make the child on arrival, under the name the device calls them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/storage/Database.h"
#include "server/store/Devices.h"
#include "service/ChildNames.h"

namespace velto::server {

// The school row every family's class hangs under (a class needs a school; a family has none).
inline constexpr const char* kFamiliesSchool = "Velto families";

// The parent's family class, or none before their first child's record.
std::optional<std::int64_t> FindFamilyClass(Sql& sql, std::int64_t parentId);
// The same, made on first need.
std::int64_t FamilyClass(Sql& sql, std::int64_t parentId, std::int64_t now);

// 8 to 64 lower-case letters, digits or "-": what a device makes for a child.
bool IsChildKey(const std::string& key);
// A new child's key, of the same random form the device makes.
std::string NewChildKey();

// The device's own rules for a child's name, so a name made on the page fits the game's
// buttons: trimmed, 1 to 24 letters, no control characters. Empty when it cannot be a name.
inline constexpr std::size_t kLongestChildName = ChildNames::kLongest;
inline constexpr std::size_t kMostChildren = ChildNames::kMostChildren;
std::string CleanChildName(const std::string& name);

// A child as a family's device and the service both know them. changedAt: when the name was
// last set (milliseconds since 1970), 0 when only a record named the child.
struct ChildState {
    std::string key;
    std::string name;
    std::int64_t changedAt = 0;
};
struct FamilyState {
    std::vector<ChildState> children;
    // Keys of children removed from the family: a device that still has one lets it go.
    std::vector<std::string> removed;
};
FamilyState FamilyStateOf(Sql& sql, std::int64_t familyClass);

// What a family's device holds meets what the service holds: the later name change wins, a child
// the service does not know yet is made, and a removal (from the device or the page) is for good.
// Each change is applied once however often the device sends it.
FamilyState SyncFamily(Sql& sql, const Device& device, const std::vector<ChildState>& onDevice,
                       const std::vector<std::string>& removedOnDevice, std::int64_t now);
// SyncFamily's refusal of a device that is not a family's, which needs no database.
void CheckFamilyDevice(const Device& device);

// The child leaves the family: the service's records of them go, and the key stays behind as a
// mark, so a record still on its way from a device is refused instead of bringing them back.
void RemoveFamilyChild(Sql& sql, std::int64_t pupilId, std::int64_t now);

// The pupil row of the child a family's device names, made on first need; the name follows what
// the device calls the child until a timed change (the page's, or the device's through SyncFamily)
// names them. A bad or empty name keeps the stored one, or "Child" for a new child. Throws Refusal
// ("unknown-pupil") for a bad key, a child removed from the family, or a device that is not a
// family's.
std::int64_t ChildOfFamilyDevice(Sql& sql, const Device& device, const std::string& key,
                                 const std::string& name, std::int64_t now);
// The refusal ChildOfFamilyDevice gives a key or a device it could never take, without the
// database: a call names its child this way before it waits for the writer.
void CheckChildKeyOfDevice(const Device& device, const std::string& key);

}  // namespace velto::server

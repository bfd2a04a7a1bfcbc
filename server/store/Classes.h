#pragma once
// A teacher's classes and their pupils. A pupil's XP is the sum of the XP of the sessions saved
// for them, so it always agrees with the records.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/storage/Database.h"

namespace velto::server {

struct PupilInfo {
    std::int64_t id = 0;
    std::string name;
    std::int64_t xp = 0;
    // The picture's key: the one stored, or for a pupil stored without one, the one the game
    // derives from their id.
    std::string avatar;
};

struct ClassInfo {
    std::int64_t id = 0;
    std::string name;
    std::vector<PupilInfo> pupils;
};

// Throws StoreConflict when the teacher has a class of that name.
std::int64_t CreateClass(Sql& sql, std::int64_t schoolId, std::int64_t teacherId,
                         const std::string& name, std::int64_t now);
std::optional<std::int64_t> FindClass(Sql& sql, std::int64_t teacherId, const std::string& name);
// With an empty avatar, the pupil gets a picture no other pupil of the class has while the set
// lasts. Throws StoreConflict for a key that is not a picture.
std::int64_t CreatePupil(Sql& sql, std::int64_t classId, const std::string& name, std::int64_t now,
                         const std::string& avatar = "");
// The first picture of the hand-out order that no pupil of the class shows; once all are taken,
// the one shown by the fewest.
std::string ChooseAvatar(Sql& sql, std::int64_t classId);
// The picture a pupil shows: the stored key, or the one derived from the id.
std::string ShownAvatar(const std::string& stored, std::int64_t pupilId);
// Throws StoreConflict for a key that is not a picture.
void SetPupilAvatar(Sql& sql, std::int64_t pupilId, const std::string& avatar);
// The teacher's classes in the order they were made, each with its pupils in the same order.
std::vector<ClassInfo> ClassesOfTeacher(Sql& sql, std::int64_t teacherId);
// Whether the pupil sits in one of the teacher's classes.
bool IsPupilOfTeacher(Sql& sql, std::int64_t pupilId, std::int64_t teacherId);

}  // namespace velto::server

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
std::int64_t CreatePupil(Sql& sql, std::int64_t classId, const std::string& name, std::int64_t now);
// The teacher's classes in the order they were made, each with its pupils in the same order.
std::vector<ClassInfo> ClassesOfTeacher(Sql& sql, std::int64_t teacherId);
// Whether the pupil sits in one of the teacher's classes.
bool IsPupilOfTeacher(Sql& sql, std::int64_t pupilId, std::int64_t teacherId);

}  // namespace velto::server

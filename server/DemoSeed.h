#pragma once
// `--demo`: a demo school with a teacher, a parent, two classes and their pupils, made once. Each
// start gives both demo accounts fresh passwords and prints them:
//   demo teacher: EMAIL PASSWORD
//   demo parent: EMAIL PASSWORD

#include <iosfwd>

#include "server/storage/Database.h"

namespace velto::server {

inline constexpr const char* kDemoTeacherEmail = "teacher@demo.velto.test";
inline constexpr const char* kDemoParentEmail = "parent@demo.velto.test";

void SeedDemo(Database& db, std::ostream& out);

}  // namespace velto::server

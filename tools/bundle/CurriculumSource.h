#pragma once
// Reads the teacher-editable curriculum source (assets/curriculum/words.txt). The format is
// described at the top of that file; syntax faults throw std::runtime_error naming file and line.

#include <istream>
#include <string>

#include "tools/bundle/Curriculum.h"

namespace velto::bundle {

Curriculum ParseCurriculum(std::istream& in, const std::string& fileName);

}  // namespace velto::bundle

#pragma once
// What the entries of the pupil login lists stand for: a class entry carries its class, a pupil
// entry its pupil. Each rides in the drop-down option's data.

#include <string>

#include "engine/ui/Dropdown.h"
#include "grownups/PupilPicture.h"
#include "service/Classes.h"
#include "service/Student.h"

class DropdownOptionClassRoom {
  public:
    explicit DropdownOptionClassRoom(Class schoolClass) : schoolClass_(std::move(schoolClass)) {}
    const Class& getClass() const { return schoolClass_; }
    engine::DropdownOption Option() const { return {schoolClass_.getName(), nullptr, *this}; }

  private:
    Class schoolClass_;
};

class DropdownOptionPlayer {
  public:
    explicit DropdownOptionPlayer(Student student) : student_(std::move(student)) {}
    const Student& getStudent() const { return student_; }
    // The name with the pupil's picture beside it, for a child who cannot read it yet.
    engine::DropdownOption Option() const { return PupilPicture::Option(student_, *this); }

  private:
    Student student_;
};

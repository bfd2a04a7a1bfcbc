#pragma once
// The grown-ups' scenes: "Enroll" (a teacher or parent links the device) and "PupilLogin" (a pupil
// picks their class and name).

void RegisterEnrollScene();
void RegisterPupilLoginScene();
// "ChildPicker": on a family's shared tablet, a child taps their picture and name.
void RegisterChildPickerScene();
inline void RegisterGrownupScenes() {
    RegisterEnrollScene();
    RegisterPupilLoginScene();
    RegisterChildPickerScene();
}

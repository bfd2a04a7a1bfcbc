#pragma once
// The grown-ups' scenes: "Enroll" (a teacher or parent links the device) and "PupilLogin" (a pupil
// picks their class and name).

void RegisterEnrollScene();
void RegisterPupilLoginScene();
inline void RegisterGrownupScenes() {
    RegisterEnrollScene();
    RegisterPupilLoginScene();
}

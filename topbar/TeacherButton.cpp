#include "topbar/TeacherButton.h"

#include "engine/core/Transform.h"

namespace TopBar {

void TeacherButton::SetDisplay(bool value) {
    display = value;
    transform().SetLocalScale(value ? engine::Vector3::One() : engine::Vector3::Zero());
}

}  // namespace TopBar

/*
 * Shows or hides the button by scale and remembers which.
 */
#include "topbar/TeacherButton.h"

#include "engine/core/Transform.h"

namespace TopBar {

void TeacherButton::SetDisplay(bool value) {
    display = value;
    engine::ShowByScale(transform(), value);
}

}  // namespace TopBar

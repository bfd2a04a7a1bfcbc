#include "menus/Dialog.h"

#include "engine/core/Transform.h"

void Dialog::SetDisplay(bool value) {
    display = value;
    transform().SetLocalScale(value ? engine::Vector3::One() : engine::Vector3::Zero());
}

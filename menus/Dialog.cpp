/*
 * Records the requested state in display, then scales the panel to match.
 */
#include "menus/Dialog.h"

#include "engine/core/Transform.h"

void Dialog::SetDisplay(bool value) {
    display = value;
    engine::ShowByScale(transform(), value);
}

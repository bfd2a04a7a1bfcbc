#pragma once
// Shows and hits the children of its object only inside the object's own rectangle, so a list can
// slide its rows past the edges of a window onto them.

#include "engine/core/Component.h"

namespace engine {

class RectMask : public Component {};

}  // namespace engine

#pragma once
// Advances the running HTTP requests once per frame, before Update and the routines, so that a
// routine waiting on a request sees it finish. Installed by whoever starts requests in a world.

#include "engine/core/Subsystem.h"

class HttpFramePump : public engine::Subsystem {
  public:
    void BeginFrame() override;
};

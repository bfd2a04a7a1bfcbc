#pragma once
// Steps the running HTTP requests once per frame, before Update and the routines, so a routine
// waiting on a request sees it finish. The first request made while a world exists installs it.

#include "engine/core/Subsystem.h"

namespace engine {

class HttpPump : public Subsystem {
  public:
    void BeginFrame() override;
};

}  // namespace engine

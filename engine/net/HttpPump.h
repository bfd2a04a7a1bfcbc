#pragma once
// Steps the running HTTP requests at the start of every frame, before Update and the routines, so
// a routine waiting on a request sees it finish; and again at its end, so a request made in this
// frame that finishes at once (a file:// URL, a reply already in) has the next frame come without
// the usual pause. The first request made while a world exists installs it.

#include "engine/core/Subsystem.h"

namespace engine {

class HttpPump : public Subsystem {
  public:
    void BeginFrame() override;
    void EndFrame() override;
};

}  // namespace engine

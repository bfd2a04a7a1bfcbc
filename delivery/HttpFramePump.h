#pragma once
// Advances the running HTTP requests once per frame, before Update and the routines, so that a
// routine waiting on a request sees it finish.
//
// Redundant: engine/net's HttpPump does the same and the first request in a world installs it.
// Nothing in delivery/ installs this one any more; it stays only while bench/autoplay does.

#include "engine/core/Subsystem.h"

class HttpFramePump : public engine::Subsystem {
  public:
    void BeginFrame() override;
};

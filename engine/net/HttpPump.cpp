/*
 * Polls the running requests at both ends of a frame, comparing counts around the second poll to
 * notice finished ones.
 */
#include "engine/net/HttpPump.h"

#include "engine/core/World.h"
#include "engine/net/Http.h"

namespace engine {

void HttpPump::BeginFrame() {
    Http::Poll();
}

void HttpPump::EndFrame() {
    std::size_t running = Http::Running();
    if (running == 0) return;
    Http::Poll();
    if (Http::Running() < running && World::Exists()) World::Current().RequestPromptFrame();
}

}  // namespace engine

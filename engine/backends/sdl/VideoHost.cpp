#include "engine/backends/sdl/VideoHost.h"

#include <cstdio>

namespace engine {

namespace {
// Videos play on the main thread, one at a time; the host stays set for the call only.
const VeltoVideoHost* current = nullptr;
}  // namespace

void SetVideoHost(const VeltoVideoHost* host) {
    current = host;
}

void VideoLog(const std::string& text) {
    if (current && current->log)
        current->log(text.c_str());
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

void VideoLogError(const std::string& text) {
    if (current && current->logError)
        current->logError(text.c_str());
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

float VideoMasterVolume() {
    return current && current->masterVolume ? current->masterVolume() : 1.0f;
}

}  // namespace engine

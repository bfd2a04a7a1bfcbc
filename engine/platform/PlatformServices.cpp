/*
 * Supplies the windowless default services and the pointer that selects the current backend.
 */
#include "engine/platform/PlatformServices.h"

#include "engine/core/Debug.h"

namespace engine {

namespace {
PlatformServices& Headless() {
    static PlatformServices services;
    return services;
}
PlatformServices* g_current = nullptr;
}  // namespace

bool PlatformServices::OpenURL(const std::string& url) {
    Debug::Log("No window: the link " + url + " was not opened");
    return false;
}

void PlatformServices::PlayVideo(const std::string& path) {
    Debug::Log("No window: the video " + path + " was skipped");
}

// Here ended runs before the call returns, so callers must have their state ready beforehand.
void PlatformServices::StartVideo(const std::string& path, std::function<void()> ended) {
    PlayVideo(path);
    if (ended) ended();
}

PlatformServices& CurrentPlatform() {
    return g_current ? *g_current : Headless();
}
// Only the pointer is kept, so the object must outlive its use; null brings the default back.
void SetPlatform(PlatformServices* services) {
    g_current = services;
}

}  // namespace engine

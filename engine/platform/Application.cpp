#include "engine/platform/Application.h"

#include <cstdlib>

#include "engine/platform/PlatformServices.h"

namespace engine {

namespace {
std::string& Last() {
    static std::string url;
    return url;
}
}  // namespace

bool Application::OpenURL(const std::string& url) {
    Last() = url;
    return CurrentPlatform().OpenURL(url);
}

const std::string& Application::LastOpenedURL() {
    return Last();
}

void Application::PinLocalTimeZone() {
    // ":path" is the zone file itself, as the library would read without TZ.
    if (!std::getenv("TZ")) setenv("TZ", ":/etc/localtime", 0);
}

}  // namespace engine

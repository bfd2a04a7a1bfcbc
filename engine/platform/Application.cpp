#include "engine/platform/Application.h"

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

}  // namespace engine

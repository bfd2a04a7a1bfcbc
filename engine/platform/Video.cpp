/*
 * Finds the video file, hands it to the platform and returns a handle whose shared flag is set at
 * the end.
 */
#include "engine/platform/Video.h"

#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/platform/PlatformServices.h"
#include "engine/resources/Resources.h"

namespace engine {

VideoPlayback Video::PlayFullScreen(const std::string& path) {
    VideoPlayback playback;
    std::error_code ec;
    std::string file = path;
    if (!std::filesystem::exists(file, ec) && std::filesystem::path(path).is_relative()) {
        std::string shipped = Resources::Root() + "/" + path;
        if (std::filesystem::exists(shipped, ec)) file = shipped;
    }
    // A missing file counts as finished, so a routine waiting on the handle does not hang.
    if (!std::filesystem::exists(file, ec)) {
        Debug::LogError("Video: no file " + path);
        *playback.state_ = true;
        return playback;
    }
    // The callback shares ownership of the flag, so the caller may drop the handle early.
    CurrentPlatform().StartVideo(file, [state = playback.state_] { *state = true; });
    return playback;
}

}  // namespace engine

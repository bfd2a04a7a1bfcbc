// PlayVideoInWindow opens the video library on first use (beside the executable, or where the
// build put it) and keeps it open for the rest of the run.
#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/backends/sdl/SdlVideoPlayer.h"
#include "engine/backends/sdl/VideoModule.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {

// Linux offers the running program's path as this link; if it cannot be read, the empty result
// makes LoadPlayer skip this place.
std::string ExecutableFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

// The static initialiser runs once, so a failure is remembered too: it is logged a single time and
// later calls get null without searching again.
VeltoPlayVideo LoadPlayer() {
    static VeltoPlayVideo player = []() -> VeltoPlayVideo {
        std::vector<std::string> places;
        if (std::string folder = ExecutableFolder(); !folder.empty())
            places.push_back(folder + "/" VELTO_VIDEO_LIBRARY_NAME);
        places.push_back(VELTO_VIDEO_LIBRARY_PATH);
        std::string why;
        for (const std::string& place : places) {
            std::error_code ec;
            if (!std::filesystem::exists(place, ec)) continue;
            // RTLD_NOW resolves the library's functions here, so an unmet dependency fails the
            // load and the next place is tried, instead of failing during playback.
            if (void* library = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL)) {
                if (auto play =
                        reinterpret_cast<VeltoPlayVideo>(dlsym(library, VELTO_PLAY_VIDEO_SYMBOL)))
                    return play;
                why = place + " has no video player";
            } else {
                why = dlerror();
            }
        }
        Debug::LogError("Video: cannot load the video player: " +
                        (why.empty() ? std::string(VELTO_VIDEO_LIBRARY_NAME " not found") : why));
        return nullptr;
    }();
    return player;
}

void Log(const char* text) {
    Debug::Log(text);
}
void LogError(const char* text) {
    Debug::LogError(text);
}
float MasterVolume() {
    return AudioSource::masterVolume();
}
// The context is the watcher's address that PlayVideoInWindow put into the host.
void Watch(void* context, double seconds) {
    (*static_cast<const VideoPictureWatcher*>(context))(seconds);
}

}  // namespace

bool PlayVideoInWindow(SDL_Renderer* renderer, const std::string& path,
                       const VideoPictureWatcher& watcher) {
    VeltoPlayVideo play = LoadPlayer();
    if (!play) return false;
    // An empty watcher is passed as null, since calling an empty std::function throws. The host
    // and the watcher it points to only need to last for this call, because play returns when the
    // video is over.
    VeltoVideoHost host{&Log, &LogError, &MasterVolume, watcher ? &Watch : nullptr,
                        const_cast<VideoPictureWatcher*>(&watcher)};
    return play(&host, renderer, path.c_str()) != 0;
}

}  // namespace engine

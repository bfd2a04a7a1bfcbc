/*
 * Hands links to SDL and videos to PlayVideoInWindow, which holds the calling thread until
 * playback is over.
 */
#include "engine/backends/sdl/SdlPlatformServices.h"

#include <SDL2/SDL.h>

#include "engine/backends/sdl/SdlVideoPlayer.h"
#include "engine/core/Debug.h"

namespace engine {

bool SdlPlatformServices::OpenURL(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Debug::LogError("Cannot open the link " + url + ": " + SDL_GetError());
    return false;
}

void SdlPlatformServices::PlayVideo(const std::string& path) {
    PlayVideoInWindow(renderer_, path);
}

// PlayVideo has returned by the time ended runs, so the callback also comes when the video could
// not be played.
void SdlPlatformServices::StartVideo(const std::string& path, std::function<void()> ended) {
    PlayVideo(path);
    if (ended) ended();
}

}  // namespace engine

#pragma once
// Inside the video library: the engine's error log and master volume, as handed over by the call
// that plays a video.

#include <functional>
#include <string>

#include "engine/backends/sdl/VideoModule.h"

namespace engine {

void SetVideoHost(const VeltoVideoHost* host);
void VideoLog(const std::string& text);
void VideoLogError(const std::string& text);
float VideoMasterVolume();

// Plays the file in the window; false (the reason logged) when it cannot be played.
bool PlayVideoFile(SDL_Renderer* renderer, const std::string& path,
                   const std::function<void(double)>& watcher);

}  // namespace engine

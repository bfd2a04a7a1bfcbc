#pragma once
// Plays a video file in the window with FFmpeg's libraries: the picture letterboxed on black with
// its aspect kept, paced by its timestamps, no controls, no skip. Returns when the video ends, or
// at once (with a log line) when the file cannot be played. Closing the window ends it too, and the
// close request is passed on to the app.

#include <string>

struct SDL_Renderer;

namespace engine {

bool PlayVideoInWindow(SDL_Renderer* renderer, const std::string& path);

}  // namespace engine

#pragma once
// Plays a video file in the window with FFmpeg's libraries: the picture letterboxed on black with
// its aspect kept, its sound through the audio device at the game's master volume, both paced by
// their timestamps on one clock, no controls; a tap or click after the first second skips the
// rest. Returns when the video ends, or at once
// (with a log line) when the file cannot be played; without an audio device the picture plays
// alone. Closing the window ends it too, and the close request is passed on to the app.

#include <functional>
#include <string>

struct SDL_Renderer;

namespace engine {

// Called with each picture drawn but not yet shown, and its time in the video in seconds; for
// tools that look at the picture.
using VideoPictureWatcher = std::function<void(double seconds)>;

bool PlayVideoInWindow(SDL_Renderer* renderer, const std::string& path,
                       const VideoPictureWatcher& watcher = {});

}  // namespace engine

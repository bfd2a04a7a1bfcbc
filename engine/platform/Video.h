#pragma once
// Full-screen video: the picture fills the screen with its aspect kept on black, with no controls;
// a tap after its first second skips the rest. The handle is done when the video has ended or was
// skipped (with a window on the desktop, the call itself returns only then; in the browser it plays
// beside the frames). A routine waits on the handle:
//   auto playing = Video::PlayFullScreen("intro.mp4");
//   auto ended = WaitUntil([playing] { return playing.isDone(); });  // named first: see Routine.h
//   co_await ended;

#include <memory>
#include <string>

namespace engine {

class VideoPlayback {
  public:
    bool isDone() const { return !state_ || *state_; }

  private:
    friend class Video;
    std::shared_ptr<bool> state_ = std::make_shared<bool>(false);
};

class Video {
  public:
    // A relative path that is not found as it stands is looked up in the resource folder.
    static VideoPlayback PlayFullScreen(const std::string& path);

    // Taps before this much of the video has played do not skip it.
    static constexpr double kSkipAfterSeconds = 1.0;
    static constexpr bool CanSkipAfter(double secondsPlayed) {
        return secondsPlayed >= kSkipAfterSeconds;
    }
};

}  // namespace engine

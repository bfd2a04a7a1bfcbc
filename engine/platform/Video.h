#pragma once
// Full-screen video: the picture fills the screen with its aspect kept on black, with no controls
// and no way to skip; the call returns when the video has ended. A routine waits on the handle:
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
};

}  // namespace engine

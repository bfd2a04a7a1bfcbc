#pragma once
// What a backend does for the platform calls. The default one (headless) has no window: it
// records opened links and finishes videos at once, saying so in the log.

#include <functional>
#include <string>

namespace engine {

class PlatformServices {
  public:
    virtual ~PlatformServices() = default;
    // True when the system took the link.
    virtual bool OpenURL(const std::string& url);
    // Plays the file full screen and returns when it has ended (or could not be played).
    virtual void PlayVideo(const std::string& path);
    // Starts the video and calls ended once it has ended (or could not be played). The default
    // plays it through PlayVideo, which returns at its end; a platform that may not block (the
    // browser) plays it beside the frames.
    virtual void StartVideo(const std::string& path, std::function<void()> ended);
};

// The backend's services; a backend installs its own and puts the default back when it closes.
PlatformServices& CurrentPlatform();
void SetPlatform(PlatformServices* services);

}  // namespace engine

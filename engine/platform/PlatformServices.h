#pragma once
// What a backend does for the platform calls. The default one (headless) has no window: it
// records opened links and finishes videos at once, saying so in the log.

#include <string>

namespace engine {

class PlatformServices {
  public:
    virtual ~PlatformServices() = default;
    // True when the system took the link.
    virtual bool OpenURL(const std::string& url);
    // Plays the file full screen and returns when it has ended (or could not be played).
    virtual void PlayVideo(const std::string& path);
};

// The backend's services; a backend installs its own and puts the default back when it closes.
PlatformServices& CurrentPlatform();
void SetPlatform(PlatformServices* services);

}  // namespace engine

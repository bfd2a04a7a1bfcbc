#pragma once
// App-wide platform calls: opening a link (a mail link opens the system's mail app).

#include <string>

namespace engine {

class Application {
  public:
    // Hands the link to the system; the last link asked for is kept (headless runs check it).
    static bool OpenURL(const std::string& url);
    static const std::string& LastOpenedURL();
};

}  // namespace engine

#pragma once
// App-wide platform calls: opening a link (a mail link opens the system's mail app).

#include <string>

namespace engine {

class Application {
  public:
    // Hands the link to the system; the last link asked for is kept (headless runs check it).
    static bool OpenURL(const std::string& url);
    static const std::string& LastOpenedURL();
    // Called first in main, before any thread starts: names the system's own time zone in TZ
    // when it is unset, so the C library reads its zone file once rather than at every local
    // time conversion (the zip library makes one per bundle entry). Times read the same.
    static void PinLocalTimeZone();
};

}  // namespace engine

#pragma once
// What the platform says about the network. Where the platform reports a connection coming back
// (a browser's "online" event), whoever waits out a back-off can try again at once instead of
// sitting out a timer set while the device had no network.

#include <cstdint>

namespace engine {

class NetworkStatus {
  public:
    // Called by the platform layer when the network is back.
    static void ReportBack();
    // Grows by one at every report: a caller keeps the count it saw and compares.
    static std::uint64_t TimesBack();
};

}  // namespace engine

#pragma once
// The engine's log: ordinary lines and error lines, printed to standard error and kept for any
// listener (tests capture them). Never put a secret into a log line.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LogLine {
    bool error = false;
    std::string text;
};

class Debug {
  public:
    static void Log(std::string_view text);
    static void LogError(std::string_view text);

    // Listener ids let a test capture lines for its own lifetime only.
    using Listener = std::function<void(const LogLine&)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Printing to standard error can be turned off (tests keep it on; benchmarks turn it off).
    static void SetEcho(bool echo);
};

}  // namespace engine

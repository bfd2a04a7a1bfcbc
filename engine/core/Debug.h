#pragma once
// The engine's log: ordinary lines and error lines, printed to standard error and kept for any
// listener (tests capture them), and debug lines, which go nowhere unless the debug level is
// switched on (lines written many times a second would otherwise bury everything else). Never put
// a secret into a log line.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LogLine {
    bool error = false;
    std::string text;
    bool debug = false;
};

class Debug {
  public:
    static void Log(std::string_view text);
    static void LogError(std::string_view text);
    // Dropped while the debug level is off (the default). Callers that build a costly text ask
    // DebugEnabled() first.
    static void LogDebug(std::string_view text);
    static void SetDebugEnabled(bool enabled);
    // A debug line that carries a whole document (a word list, a dump): the lead and the whole
    // document, written only at the debug level so a start does not write megabytes.
    static void LogDocument(std::string_view lead, std::string_view document);
    static bool DebugEnabled();

    // Listener ids let a test capture lines for its own lifetime only.
    using Listener = std::function<void(const LogLine&)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Printing to standard error can be turned off (tests keep it on; benchmarks turn it off).
    static void SetEcho(bool echo);

    // At most the first maxBytes of text (cut at a character boundary), with the full length
    // noted when something was left out: a downloaded text may be a gigabyte long.
    static std::string Excerpt(std::string_view text, std::size_t maxBytes = 200);
};

}  // namespace engine

#include "engine/core/Debug.h"

#include <cstdio>
#include <map>

#include "engine/core/Errors.h"

namespace engine {
namespace {
struct LogState {
    std::map<int, Debug::Listener> listeners;
    int nextId = 1;
    bool echo = true;
    bool debug = false;
};
LogState& State() {
    // Built on first use, so logging already works while other files' globals are being
    // constructed.
    static LogState state;
    return state;
}
// Turning echo off silences only standard error; listeners still get the line.
void Emit(bool error, std::string_view text, bool debug = false) {
    LogState& s = State();
    LogLine line{error, std::string(text), debug};
    if (s.echo)
        std::fprintf(stderr, "%s%s\n",
                     error   ? "[error] "
                     : debug ? "[debug] "
                             : "",
                     line.text.c_str());
    // Copy: a listener may remove itself while being told.
    auto listeners = s.listeners;
    // Runs in the order of adding, as ids only grow. A listener removed by an earlier one still
    // gets this line from the copy.
    for (auto& [id, fn] : listeners)
        fn(line);
}
}  // namespace

void Debug::Log(std::string_view text) {
    Emit(false, text);
}
void Debug::LogError(std::string_view text) {
    Emit(true, text);
}
void Debug::LogDebug(std::string_view text) {
    if (State().debug) Emit(false, text, true);
}
void Debug::SetDebugEnabled(bool enabled) {
    State().debug = enabled;
}
bool Debug::DebugEnabled() {
    return State().debug;
}

void Debug::LogDocument(std::string_view lead, std::string_view document) {
    if (!State().debug) return;
    std::string line(lead);
    line.append(document);
    Emit(false, line, true);
}
int Debug::AddListener(Listener listener) {
    LogState& s = State();
    int id = s.nextId++;
    s.listeners[id] = std::move(listener);
    return id;
}
void Debug::RemoveListener(int id) {
    State().listeners.erase(id);
}
void Debug::SetEcho(bool echo) {
    State().echo = echo;
}
std::string Debug::Excerpt(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    std::size_t cut = maxBytes;
    // Back up over continuation bytes so a multi-byte character is never split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string DescribeException(const std::exception& e) {
    // Engine errors give their own kind, such as "KeyNotFound: ..."; other exceptions are all
    // labelled "Exception".
    if (auto* ee = dynamic_cast<const EngineError*>(&e))
        return std::string(ee->Kind()) + ": " + e.what();
    return std::string("Exception: ") + e.what();
}

}  // namespace engine

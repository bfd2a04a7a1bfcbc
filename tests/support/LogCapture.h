#pragma once
// Collects the log lines written while it lives. Debug lines are written only while the debug level
// is on, so a test that reads them says so (IncludeDebug), and the level is put back afterwards.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"

namespace velto::test {

class LogCapture {
  public:
    LogCapture() {
        id_ = engine::Debug::AddListener([this](const engine::LogLine& l) { lines_.push_back(l); });
    }
    ~LogCapture() {
        engine::Debug::RemoveListener(id_);
        if (debugWas_) engine::Debug::SetDebugEnabled(*debugWas_);
    }
    void IncludeDebug() {
        if (!debugWas_) debugWas_ = engine::Debug::DebugEnabled();
        engine::Debug::SetDebugEnabled(true);
    }
    std::vector<std::string> debugLines() const {
        std::vector<std::string> out;
        for (auto& l : lines_)
            if (l.debug) out.push_back(l.text);
        return out;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<engine::LogLine>& lines() const { return lines_; }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (auto& l : lines_)
            if (l.error) out.push_back(l.text);
        return out;
    }
    bool Contains(const std::string& text) const {
        for (auto& l : lines_)
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
    // Needs the whole line to match: after "load failed: x", Contains("failed") is true but
    // ContainsLine("failed") is false.
    bool ContainsLine(const std::string& text) const {
        for (auto& l : lines_)
            if (l.text == text) return true;
        return false;
    }
    int Count(const std::string& text) const {
        int n = 0;
        for (auto& l : lines_)
            if (l.text == text) ++n;
        return n;
    }
    std::string All() const {
        std::string s;
        for (auto& l : lines_)
            s += (l.error ? "[error] " : "") + l.text + "\n";
        return s;
    }
    // Drops the lines so far but stays registered, so later ones are still collected.
    void Clear() { lines_.clear(); }

  private:
    int id_ = 0;
    std::optional<bool> debugWas_;
    std::vector<engine::LogLine> lines_;
};

}  // namespace velto::test

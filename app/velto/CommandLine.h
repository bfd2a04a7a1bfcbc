#pragma once
// The command line of `velto`. Each setting can also come from the environment; the command line
// wins over the environment, which wins over the build's defaults.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace VeltoApp {

struct Options {
    std::string assetHost;     // VELTO_ASSET_HOST
    std::string service;       // VELTO_SERVICE
    std::string supportEmail;  // VELTO_SUPPORT_EMAIL
    std::string dataDir;       // VELTO_DATA_DIR; empty: the default private folder
    bool headless = false;
    bool autoplay = false;
    int sequences = 1;
    std::string scene = "LoadBundles";
    long frames = -1;  // -1: no limit
    std::string screenshot;
    std::optional<uint32_t> seed;
    // Autoplayer choices beyond the contract: share of wrong answers, phase and sound to play.
    float wrongShare = 0.2f;
    int autoplayPhase = 0;
    std::string autoplaySound;
    bool help = false;
    // The log's debug level: per-step diagnostics of the games, off unless asked for.
    bool debugLog = false;
};

using Environment = std::function<std::optional<std::string>(const std::string& name)>;
// The process environment.
std::optional<std::string> ProcessEnvironment(const std::string& name);

// False with a one-line reason when the command line cannot be used.
bool ParseCommandLine(const std::vector<std::string>& args, const Environment& env,
                      Options& options, std::string& error);

std::string Usage();

}  // namespace VeltoApp

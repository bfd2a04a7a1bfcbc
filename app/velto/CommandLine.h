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
    // Random taps, drags and holds everywhere, with a watchdog for a scene that never changes.
    bool monkey = false;
    // "EMAIL PASSWORD" of a teacher whom the monkey lets sign in on the enrolment screen.
    std::string monkeyTeacher;
    int sequences = 1;
    std::string scene = "LoadBundles";
    long frames = -1;  // -1: no limit
    std::string screenshot;
    std::optional<uint32_t> seed;
    // Autoplayer choices beyond the contract: share of wrong answers, phase and sound to play.
    float wrongShare = 0.2f;
    int autoplayPhase = 0;
    std::string autoplaySound;
    // The pupil the autoplayer signs in as on pupil login; empty: it stops there.
    std::string autoplayPupil;
    // The teacher's account ("EMAIL PASSWORD") the autoplayer enrols a new device with.
    std::string autoplayTeacherEmail, autoplayTeacherPassword;
    // The parent the autoplayer registers a device as, and the family's child it plays as.
    std::string autoplayParentEmail;
    std::string autoplayParentPassword;
    std::string autoplayChild;
    bool help = false;
    // The log's debug level: per-step diagnostics of the games, off unless asked for.
    bool debugLog = false;
    // The window: its size in pixels (VELTO_WINDOW, "WIDTHxHEIGHT") and full screen
    // (VELTO_FULLSCREEN, "1"); a window can still be resized by hand. 0: the backend's default
    // (a 1280 x 720 window, a 1920 x 1080 virtual screen headless).
    int windowWidth = 0;
    int windowHeight = 0;
    bool fullscreen = false;
};

using Environment = std::function<std::optional<std::string>(const std::string& name)>;
// The process environment.
std::optional<std::string> ProcessEnvironment(const std::string& name);

// False with a one-line reason when the command line cannot be used.
bool ParseCommandLine(const std::vector<std::string>& args, const Environment& env,
                      Options& options, std::string& error);

// "1280x720" into its two numbers; false for anything else or a side under 100 or over 16384.
bool ParseWindowSize(const std::string& text, int& width, int& height);

std::string Usage();

}  // namespace VeltoApp

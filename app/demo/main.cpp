// The engine demo executable: a scene that shows what the engine draws and how its controls behave.
//   velto_demo [--headless] [--frames N] [--screenshot FILE] [--fullscreen] [--software]
//   [--autoplay]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/demo/DemoScene.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/ui/UISystem.h"

namespace {
// Returns the exit code as well as printing the reason, so main can leave with "return Fail(...)".
int Fail(const std::string& reason) {
    std::fprintf(stderr, "velto_demo: %s\n", reason.c_str());
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    engine::WindowSettings settings;
    settings.title = "Velto engine demo";
    bool headless = false, autoplay = false;
    // A negative count means that none was given: headless then runs 120 frames, while the window
    // backend receives the -1 as it is.
    long frames = -1;
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the value, whatever it looks like, and moves i past it so the
        // loop does not read it as an option. Null when the arguments have run out.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--headless") {
            headless = true;
        } else if (a == "--fullscreen") {
            settings.fullscreen = true;
        } else if (a == "--software") {
            settings.software = true;
        } else if (a == "--autoplay") {
            autoplay = true;
        } else if (a == "--frames") {
            const char* v = value();
            char* end = nullptr;
            frames = v ? std::strtol(v, &end, 10) : -1;
            // The missing value is tested first, because end is still null then and must not be
            // read. For "12x" end stops at the "x", so the text is refused.
            if (!v || *end != '\0' || frames < 0)
                return Fail("--frames needs a whole number of frames");
        } else if (a == "--screenshot") {
            const char* v = value();
            if (!v) return Fail("--screenshot needs a file name");
            screenshot = v;
        } else {
            return Fail("unknown option " + a);
        }
    }
    // Settled before any backend exists. A screenshot was asked for explicitly, so it fails here
    // and does not fall back to a run that draws nothing.
    if (!headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        if (!screenshot.empty())
            return Fail("--screenshot needs a window, and there is no display");
        engine::Debug::Log("No display: running headless");
        headless = true;
    }

    // Declared before either backend, so it is destroyed after the backend that refers to it.
    engine::World world;
    if (headless) {
        if (!screenshot.empty()) return Fail("--screenshot needs a window; drop --headless");
        engine::HeadlessBackend backend(world);
        world.GetSubsystem<engine::UISystem>();
        velto::demo::BuildDemoScene();
        if (autoplay) world.StartRoutine(velto::demo::DemoScript());
        // With no window to close, a headless run needs a limit of its own.
        backend.Run(frames < 0 ? 120 : frames);
        return 0;
    }
    engine::SdlBackend backend(world, settings);
    // A backend that failed to start is reported before any scene is built on it.
    if (!backend.ok()) return Fail(backend.failure());
    velto::demo::BuildDemoScene();
    if (autoplay) world.StartRoutine(velto::demo::DemoScript());
    if (!backend.Run(frames, screenshot))
        return Fail("the screenshot " + screenshot + " was not written");
    return 0;
}

#include "engine/backends/headless/HeadlessBackend.h"

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/net/Http.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Screen.h"

namespace engine {

HeadlessBackend::HeadlessBackend(World& world, int width, int height) : world_(world) {
    SetScreenSize(width, height);
    world_.GetSubsystem<InputSystem>();
    world_.GetSubsystem<PhysicsSystem>();
    pacing_.waiting = [] { return Http::Running() > 0; };
    pacing_.wallSeconds = [] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
    pacing_.sleep = [](double seconds) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    };
}

void HeadlessBackend::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0)
        Debug::LogError("Headless screen size " + std::to_string(width) + "x" +
                        std::to_string(height) +
                        " is not usable; keeping at least one pixel each way");
    Screen::SetSize(width, height);
}

long HeadlessBackend::Run(long frames, double frameSeconds) {
    if (!(frameSeconds >= 0)) {
        Debug::LogError("Headless frame length must not be negative; using 1/60 s");
        frameSeconds = kDefaultFrame;
    }
    quit_ = false;
    long ran = 0;
    double frameStart = pacing_.wallSeconds ? pacing_.wallSeconds() : 0;
    while ((frames < 0 || ran < frames) && !quit_) {
        // A frame of game time takes at least a frame of real time while the network is awaited.
        if (pacing_.waiting && pacing_.wallSeconds && pacing_.sleep && pacing_.waiting()) {
            double left = frameStart + frameSeconds - pacing_.wallSeconds();
            if (left > 0) pacing_.sleep(left);
        }
        if (pacing_.wallSeconds) frameStart = pacing_.wallSeconds();
        world_.Step(frameSeconds);
        ++ran;
    }
    return ran;
}

}  // namespace engine

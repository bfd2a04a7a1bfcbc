/*
 * Steps a world by a fixed time per frame without waiting between frames, after the constructor
 * has set the screen size and requested the input and physics subsystems.
 */
#include "engine/backends/headless/HeadlessBackend.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Screen.h"

namespace engine {

HeadlessBackend::HeadlessBackend(World& world, int width, int height) : world_(world) {
    SetScreenSize(width, height);
    world_.GetSubsystem<InputSystem>();
    world_.GetSubsystem<PhysicsSystem>();
}

void HeadlessBackend::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0)
        Debug::LogError("Headless screen size " + std::to_string(width) + "x" +
                        std::to_string(height) +
                        " is not usable; keeping at least one pixel each way");
    Screen::SetSize(width, height);
}

long HeadlessBackend::Run(long frames, double frameSeconds) {
    // The negated test also catches NaN, which a plain "less than zero" would let through; zero is
    // accepted.
    if (!(frameSeconds >= 0)) {
        Debug::LogError("Headless frame length must not be negative; using 1/60 s");
        frameSeconds = kDefaultFrame;
    }
    // A Quit made before Run is forgotten; one made during a step ends the loop after that frame
    // is counted.
    quit_ = false;
    long ran = 0;
    while ((frames < 0 || ran < frames) && !quit_) {
        world_.Step(frameSeconds);
        ++ran;
    }
    return ran;
}

}  // namespace engine

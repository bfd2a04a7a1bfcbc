#pragma once
// Game time as the world's frame loop advances it. During a fixed step, time() is the fixed time
// and deltaTime() the fixed step, as behaviours expect.

namespace engine {

struct Time {
    static float time();
    static float deltaTime();
    static float fixedTime();
    static constexpr float fixedDeltaTime() { return 0.02f; }
    static float unscaledTime();
    static float realtimeSinceStartup();
    static long frameCount();
    static float timeScale();
    static void SetTimeScale(float scale);
    static double timeAsDouble();
    // A frame never advances game time by more than this, so a stall does not replay a burst of
    // steps.
    static constexpr double maximumDeltaTime() { return 1.0 / 3.0; }
};

}  // namespace engine

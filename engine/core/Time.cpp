/*
 * Reads the clocks that the current World advances in Step, and writes back only the time scale.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace engine {

namespace {
// Time reads as zero before any world exists (static set-up code may ask).
template <class F>
double Read(F f) {
    return World::Exists() ? f(World::Current()) : 0.0;
}
}  // namespace

double Time::timeAsDouble() {
    // The flag is set during each fixed step, so the same call reads two clocks: in FixedUpdate
    // one that moves by 0.02, in Update the frame's own.
    return Read([](World& w) { return w.inFixedStep_ ? w.fixedTime_ : w.time_; });
}
float Time::time() {
    return static_cast<float>(timeAsDouble());
}
float Time::deltaTime() {
    return static_cast<float>(Read([](World& w) {
        return w.inFixedStep_ ? static_cast<double>(fixedDeltaTime()) : w.deltaTime_;
    }));
}
float Time::fixedTime() {
    return static_cast<float>(Read([](World& w) { return w.fixedTime_; }));
}
float Time::unscaledTime() {
    return static_cast<float>(Read([](World& w) { return w.unscaledTime_; }));
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(Read([](World& w) { return w.realtime_; }));
}
long Time::frameCount() {
    return World::Exists() ? World::Current().frameCount_ : 0;
}
float Time::timeScale() {
    return static_cast<float>(Read([](World& w) { return w.timeScale_; }));
}
void Time::SetTimeScale(float scale) {
    // Negative scales are stored as 0, which stops game time; without a world the call does
    // nothing.
    if (World::Exists()) World::Current().timeScale_ = scale < 0 ? 0 : scale;
}

}  // namespace engine

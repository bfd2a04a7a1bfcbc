#include "engine/core/Routine.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) DestroyRoutineChain(handle_);
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) DestroyRoutineChain(handle_);
}

void DestroyRoutineChain(Routine::Handle h) {
    while (h) {
        Routine::Handle child = h.promise().child;
        h.promise().child = {};
        h.destroy();
        h = child;
    }
}

bool Routine::Awaiter::await_suspend(Handle parent) {
    // The nested routine runs at once up to its first wait, like a routine that was just started.
    child.resume();
    if (child.done()) return false;  // resume the parent now; await_resume reports any error
    // The promise's link only lets the world step the child; this awaiter owns it and destroys it
    // in await_resume (or the whole chain goes with DestroyRoutineChain).
    parent.promise().child = child;
    parent.promise().wait.kind = WaitKind::Child;
    return true;
}

void Routine::Awaiter::await_resume() {
    // Reached either at once (the child ended in its first run) or after the world saw it end.
    if (child) {
        std::exception_ptr error = child.promise().error;
        child.destroy();
        child = {};
        if (error) std::rethrow_exception(error);
    }
}

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle h) {
    state.frame = Time::frameCount();
    h.promise().wait = std::move(state);
}
}  // namespace detail

namespace {
detail::WaitAwaiter Make(WaitKind kind) {
    detail::WaitAwaiter a;
    a.state.kind = kind;
    return a;
}
}  // namespace

detail::WaitAwaiter WaitForSeconds(float seconds) {
    auto a = Make(WaitKind::Seconds);
    a.state.until = Time::timeAsDouble() + static_cast<double>(seconds);
    return a;
}

detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
    auto a = Make(WaitKind::Realtime);
    a.state.until =
        static_cast<double>(Time::realtimeSinceStartup()) + static_cast<double>(seconds);
    return a;
}

detail::WaitAwaiter NextFrame() {
    return Make(WaitKind::NextFrame);
}
detail::WaitAwaiter WaitForEndOfFrame() {
    return Make(WaitKind::EndOfFrame);
}

detail::WaitAwaiter WaitForFixedUpdate() {
    auto a = Make(WaitKind::FixedUpdate);
    a.state.fixedStep = World::Exists() ? World::Current().fixedSteps() : 0;
    return a;
}

detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    auto a = Make(WaitKind::Until);
    a.state.predicate = std::move(predicate);
    return a;
}

detail::WaitAwaiter WaitWhile(std::function<bool()> predicate) {
    return WaitUntil([p = std::move(predicate)] { return !p(); });
}

detail::WaitAwaiter WaitFor(const RoutineHandle& other) {
    return WaitUntil([other] { return !other.IsRunning(); });
}

bool RoutineHandle::IsRunning() const {
    auto s = state_.lock();
    return s && !s->finished;
}

}  // namespace engine

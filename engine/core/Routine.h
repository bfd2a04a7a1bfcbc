#pragma once
// Resumable routines on C++20 coroutines. A routine is a member function returning Routine that
// co_awaits the waits below; a component runs it with StartCoroutine. Everything runs on the main
// thread: the world resumes each routine in the frame phase its wait belongs to.
//
//   Routine Fade() { co_await WaitForSeconds(0.5f); ... co_await Other(); }
//
// An exception that escapes a routine ends it (and is logged); a nested routine's exception is
// rethrown in the routine that awaited it.
//
// GCC 12 destroys a temporary made inside a co_await operand twice when it has a destructor, so a
// lambda with a non-trivial capture must be named before it is awaited:
//   auto done = WaitUntil([request] { return request->isDone(); });
//   co_await done;

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

#include "engine/core/RoutineHandle.h"

namespace engine {

enum class WaitKind { NextFrame, Seconds, Realtime, EndOfFrame, FixedUpdate, Until, Child };

struct WaitState {
    WaitKind kind = WaitKind::NextFrame;
    double until = 0;    // Seconds: game time; Realtime: real time
    long frame = 0;      // frame in which the wait began
    long fixedStep = 0;  // fixed step count at which the wait began
    std::function<bool()> predicate;
};

class Routine {
  public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;
        std::coroutine_handle<promise_type> child;  // the nested routine being awaited, owned

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // co_await Other(): runs the other routine at once up to its first wait, then waits for its
    // end.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume();
    };
    Awaiter operator co_await() && { return Awaiter{Release()}; }

  private:
    Handle handle_;
};

// Destroys a routine frame together with the nested routines it is waiting for.
void DestroyRoutineChain(Routine::Handle h);

namespace detail {
struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes on the first frame whose game time is at or after now + seconds.
detail::WaitAwaiter WaitForSeconds(float seconds);
detail::WaitAwaiter WaitForSecondsRealtime(float seconds);
// Resumes in the next frame (after Update).
detail::WaitAwaiter NextFrame();
// Resumes after this frame has been drawn.
detail::WaitAwaiter WaitForEndOfFrame();
// Resumes after the next fixed step's FixedUpdate.
detail::WaitAwaiter WaitForFixedUpdate();
// Checked once a frame from the next frame on.
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);
detail::WaitAwaiter WaitWhile(std::function<bool()> predicate);
// Waits until a routine started elsewhere has ended.
detail::WaitAwaiter WaitFor(const RoutineHandle& other);

}  // namespace engine

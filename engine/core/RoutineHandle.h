#pragma once
// A handle to a running routine, as StartCoroutine returns it.

#include <memory>

namespace engine {

struct RoutineState;

class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    const std::weak_ptr<RoutineState>& state() const { return state_; }

  private:
    std::weak_ptr<RoutineState> state_;
};

}  // namespace engine

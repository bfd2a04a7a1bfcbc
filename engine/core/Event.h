#pragma once
// A list of actions to run when something happens (a click, a changed value). Listeners run in the
// order they were added; an exception in one is logged and the others still run.

#include <functional>
#include <vector>

#include "engine/core/World.h"

namespace engine {

template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener listener) {
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        auto copy = listeners_;  // a listener may change the list
        for (auto& e : copy)
            World::Guard([&] { e.fn(args...); });
    }

  private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace engine

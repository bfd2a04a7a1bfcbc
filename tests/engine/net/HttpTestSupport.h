#pragma once
// Drives the client the way the frame loop does, waiting on curl's own sockets between steps.

#include <functional>
#include <memory>

#include "engine/net/Http.h"

namespace velto::test {

// Polls until done() holds; false if that did not happen within maxWaits waits of up to 10 ms on
// network activity (a guard against a hanging test, not a timing check).
inline bool PollUntil(const std::function<bool()>& done, int maxWaits = 3000) {
    for (int i = 0; i < maxWaits; ++i) {
        engine::Http::Poll();
        if (done()) return true;
        engine::Http::Wait(10);
    }
    return false;
}

inline bool Finish(const std::shared_ptr<engine::HttpRequest>& r) {
    return PollUntil([&] { return r->isDone(); });
}

}  // namespace velto::test

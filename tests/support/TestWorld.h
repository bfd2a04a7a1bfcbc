#pragma once
// A world on the virtual clock for tests: frames of 1/60 s unless told otherwise, no sleeping.
// Whatever the world's code stores without a folder of its own (the preferences, on first use)
// goes to a data folder of this test process, never the developer's own, and never one that a
// test running beside it has open.

#include <stdlib.h>

#include <cmath>
#include <functional>

#include "engine/core/World.h"
#include "harness/TempFolder.h"
#include "tests/support/LogCapture.h"

namespace velto::test {

class TestWorld {
  public:
    static constexpr double kFrame = 1.0 / 60.0;

    TestWorld() { OwnDataHome(); }

    engine::World world;
    LogCapture log;

    void Frame(double seconds = kFrame) { world.Step(seconds); }
    void Frames(int n, double seconds = kFrame) {
        for (int i = 0; i < n; ++i)
            world.Step(seconds);
    }
    // Runs whole frames until at least `seconds` of game time have passed.
    void RunFor(double seconds, double frame = kFrame) {
        int n = static_cast<int>(std::ceil(seconds / frame - 1e-9));
        Frames(n, frame);
    }
    // Runs frames until done() or the limit of game seconds; returns whether done() came true.
    bool RunUntil(const std::function<bool()>& done, double limitSeconds = 60,
                  double frame = kFrame) {
        int n = static_cast<int>(limitSeconds / frame);
        for (int i = 0; i < n; ++i) {
            if (done()) return true;
            world.Step(frame);
        }
        return done();
    }

  private:
    static void OwnDataHome() {
        static TempFolder home;
        static const bool set = setenv("XDG_DATA_HOME", home.path().c_str(), 1) == 0;
        (void)set;
    }
};

}  // namespace velto::test

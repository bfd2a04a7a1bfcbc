#pragma once
// What every fuzz target shares: a broken promise is a finding, like a crash or a sanitizer
// report, and the log stays quiet so the fuzzer's own output can be read.

#include "engine/core/Debug.h"

namespace velto::fuzz {

inline void Check(bool holds) {
    if (!holds) __builtin_trap();
}

inline void Quiet() {
    static const bool quiet = (engine::Debug::SetEcho(false), true);
    (void)quiet;
}

}  // namespace velto::fuzz

#pragma once
// A test that talks TLS through cpp-httplib, or writes to a program's input, ignores SIGPIPE, as
// velto-service itself does. When a request fails on a connection the far end has reset (a
// balancer dropping it, a copy killed), the library still closes it gracefully and writes its
// close_notify straight to that socket; a program may end before it reads its input. The default
// SIGPIPE then ends the whole test binary at once, with no word of which test or why. Ignored,
// the write fails with EPIPE and the caller sees an error it can report or retry.

#include <csignal>

namespace velto::test {

inline void IgnoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace velto::test

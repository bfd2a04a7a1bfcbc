// The rule every request and redirect of the desktop client passes: plain http only from a
// loopback start to a loopback peer.
#include <gtest/gtest.h>

#include "engine/net/PlainHttpRule.h"

namespace engine {
namespace {

TEST(PlainHttpRuleTest, PlainHttpOnlyJoinsALoopbackStartToALoopbackPeer) {
    struct Case {
        const char* what;
        const char* scheme;
        const char* peer;
        bool startedOnLoopback;
        bool allowed;
    };
    const Case cases[] = {
        {"https to another machine", "https", "93.184.216.34", false, true},
        {"https to this machine after a remote start", "https", "127.0.0.1", false, true},
        {"plain http on loopback", "http", "127.0.0.1", true, true},
        {"plain http to another 127 address", "http", "127.8.9.10", true, true},
        {"plain http on IPv6 loopback", "http", "::1", true, true},
        {"plain http on a mapped loopback", "http", "::ffff:127.0.0.1", true, true},
        {"remote https redirected to plain loopback", "http", "127.0.0.1", false, false},
        {"remote https redirected to plain IPv6 loopback", "HTTP", "::1", false, false},
        {"loopback redirected to plain remote", "http", "10.0.0.7", true, false},
        {"plain http to another machine", "http", "93.184.216.34", false, false},
        {"scheme in capitals", "Http", "93.184.216.34", true, false},
        {"an unknown peer", "http", "", true, false},
        {"a name is not an address", "http", "localhost", true, false},
        {"text that only starts like loopback", "http", "127.0.0.1.example", true, false},
        {"a mapped remote address", "http", "::ffff:10.0.0.7", true, false},
        {"IPv6 that is not loopback", "http", "::2", true, false},
        {"an IPv4-compatible loopback is not ::1", "http", "::127.0.0.1", true, false},
    };
    for (const Case& c : cases) {
        auto refusal = RefusePlainHop(c.scheme, c.peer, c.startedOnLoopback);
        EXPECT_EQ(!refusal.has_value(), c.allowed) << c.what;
        if (refusal) {
            EXPECT_NE(refusal->find("only https leaves this machine"), std::string::npos);
        }
    }
}

TEST(PlainHttpRuleTest, TheRefusalNamesThePeer) {
    EXPECT_EQ(RefusePlainHop("http", "10.0.0.7", true).value_or(""),
              "refused plain http to 10.0.0.7: only https leaves this machine");
    EXPECT_EQ(RefusePlainHop("http", "", true).value_or(""),
              "refused plain http to an unknown address: only https leaves this machine");
}

}  // namespace
}  // namespace engine

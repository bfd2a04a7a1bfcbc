#pragma once
// Where plain http may go. It carries the e-mail, the password, the signed body and the bundle in
// clear text, so it may only join a loopback start to a loopback peer; https goes anywhere. The
// rule runs before every request of a transfer, the first and each redirect's, so a redirect can
// never turn an https request to another machine into a plain one to this machine or the reverse.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// An address (as text) of this machine: 127.0.0.0/8, ::1 or an IPv4-mapped 127.x address. A name
// or anything that is not an address is not.
bool IsLoopbackAddress(std::string_view address);

// Why a request to peerAddress by scheme must not be made, or nothing when it may be.
// startedOnLoopback: the transfer's first request went to a loopback address.
std::optional<std::string> RefusePlainHop(std::string_view scheme, std::string_view peerAddress,
                                          bool startedOnLoopback);

}  // namespace engine

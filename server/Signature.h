#pragma once
// The device signature of a signed call: HMAC-SHA256 of the body text followed by the nonce text,
// under the device key, where every character outside ASCII stands as one "?" (as the game signs),
// written as 64 lower-case hex digits.

#include <string>
#include <string_view>

namespace velto::server {

// text with each UTF-8 character outside ASCII as one "?"; a byte that does not start a whole
// UTF-8 character counts as one character of its own.
std::string AsciiForSigning(std::string_view text);

std::string SignatureFor(std::string_view key, std::string_view body, std::string_view nonce);

// Compares in time that does not depend on where the texts differ.
bool SameSecret(std::string_view a, std::string_view b);

// A new device key: 32 random bytes as 64 lower-case hex digits.
std::string NewDeviceKey();
// n random bytes as 2n hex digits (passwords of the demo accounts, for example).
std::string RandomHex(std::size_t bytes);

}  // namespace velto::server

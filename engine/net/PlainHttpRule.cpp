#include "engine/net/PlainHttpRule.h"

#include <arpa/inet.h>

#include <array>
#include <cctype>

namespace engine {

bool IsLoopbackAddress(std::string_view address) {
    if (address.empty() || address.size() >= INET6_ADDRSTRLEN) return false;
    std::string text(address);
    std::array<unsigned char, 16> bytes{};
    if (inet_pton(AF_INET, text.c_str(), bytes.data()) == 1) return bytes[0] == 127;
    if (inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) return false;
    bool zeroes = true;
    for (int i = 0; i < 10; ++i)
        zeroes = zeroes && bytes[i] == 0;
    if (!zeroes) return false;
    bool mapped = bytes[10] == 0xff && bytes[11] == 0xff;
    if (mapped) return bytes[12] == 127;
    return bytes[10] == 0 && bytes[11] == 0 && bytes[12] == 0 && bytes[13] == 0 && bytes[14] == 0 &&
           bytes[15] == 1;
}

std::optional<std::string> RefusePlainHop(std::string_view scheme, std::string_view peerAddress,
                                          bool startedOnLoopback) {
    std::string lower;
    for (char c : scheme)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (lower != "http") return std::nullopt;
    if (startedOnLoopback && IsLoopbackAddress(peerAddress)) return std::nullopt;
    return "refused plain http to " +
           (peerAddress.empty() ? std::string("an unknown address") : std::string(peerAddress)) +
           ": only https leaves this machine";
}

}  // namespace engine

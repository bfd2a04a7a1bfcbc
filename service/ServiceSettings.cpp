/*
 * Holds the base URL for the whole process: an override when one is set, otherwise the compiled-in
 * default. A new URL loses its trailing slashes, is checked, and is stored only if it passes, so a
 * refusal leaves the earlier one in use. The check cuts the text into scheme, authority, host and
 * port by hand. The default does not pass through it here; Send in ServerAPI.cpp checks whatever
 * BaseUrl returns before each request.
 */
#include "service/ServiceSettings.h"

#include <cctype>
#include <optional>

#include "engine/core/Debug.h"

#ifndef VELTO_SERVICE_URL
#define VELTO_SERVICE_URL "https://service.velto.invalid"
#endif

namespace {
// A function-local static is built on first use, so the override is ready even for a call made
// during static initialisation.
std::optional<std::string>& Override() {
    static std::optional<std::string> url;
    return url;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string WithoutTrailingSlashes(std::string_view url) {
    while (!url.empty() && url.back() == '/')
        url.remove_suffix(1);
    return std::string(url);
}

// Four decimal parts of 0 to 255, the first 127. Shorter forms such as "127.1" are refused: they
// are easy to misread and not needed.
bool IsIpv4Loopback(std::string_view host) {
    int parts = 0;
    int first = -1;
    while (true) {
        size_t dot = host.find('.');
        std::string_view part = host.substr(0, dot);
        // Three digits at most keep value within 999, so the int cannot overflow. The empty test
        // catches "127..1" and a trailing dot.
        if (part.empty() || part.size() > 3) return false;
        int value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255) return false;
        if (parts == 0) first = value;
        ++parts;
        if (dot == std::string_view::npos) break;
        host.remove_prefix(dot + 1);
    }
    return parts == 4 && first == 127;
}

// Always returns false, so a check can refuse and give its reason in one statement; why is left
// untouched when a URL passes.
bool Refuse(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return false;
}
}  // namespace

std::string ServiceSettings::DefaultBaseUrl() {
    return WithoutTrailingSlashes(VELTO_SERVICE_URL);
}

std::string ServiceSettings::BaseUrl() {
    return Override() ? *Override() : DefaultBaseUrl();
}

bool ServiceSettings::IsLoopbackHost(std::string_view host) {
    std::string lower = Lower(host);
    return lower == "localhost" || lower == "[::1]" || IsIpv4Loopback(lower);
}

bool ServiceSettings::IsAllowedBaseUrl(std::string_view url, std::string* why) {
    // Without the cast, bytes above 0x7f would be negative where char is signed and be refused as
    // control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            return Refuse(why, "it holds a space or control character");
    size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return Refuse(why, "it has no scheme");
    std::string scheme = Lower(url.substr(0, schemeEnd));
    std::string_view rest = url.substr(schemeEnd + 3);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (rest.find_first_of("?#") != std::string_view::npos)
        return Refuse(why, "a base URL takes no query or fragment");
    // "http://127.0.0.1@example.com" would reach example.com, so user information is refused.
    if (authority.find('@') != std::string_view::npos)
        return Refuse(why, "user information is not allowed in the address");
    std::string_view host = authority;
    // An IPv6 host holds colons itself, so it ends at "]" and not at the first ":"; "[::1]:8080"
    // gives host "[::1]".
    if (!host.empty() && host.front() == '[') {
        size_t close = host.find(']');
        if (close == std::string_view::npos) return Refuse(why, "the address has no host");
        host = host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    // host is a prefix of authority, so this is all that follows it: ":8080" for "localhost:8080",
    // but "x" for "[::1]x", which is refused for lacking the colon.
    std::string_view port = authority.substr(host.size());
    if (!port.empty()) {
        if (port.front() != ':' || port.size() == 1) return Refuse(why, "the port is not a number");
        for (char c : port.substr(1))
            if (c < '0' || c > '9') return Refuse(why, "the port is not a number");
    }
    if (host.empty() || host == "[]") return Refuse(why, "the address has no host");
    if (scheme == "https") return true;
    if (scheme == "http") {
        if (IsLoopbackHost(host)) return true;
        return Refuse(why, "plain http is allowed only for a loopback address; use https");
    }
    return Refuse(why, "the scheme must be https");
}

bool ServiceSettings::SetBaseUrl(std::string_view url) {
    std::string cleaned = WithoutTrailingSlashes(url);
    std::string why;
    if (!IsAllowedBaseUrl(cleaned, &why)) {
        // An address with user information may carry a password, so it is not echoed.
        std::string shown =
            cleaned.find('@') == std::string::npos ? "\"" + cleaned + "\"" : "(not shown)";
        engine::Debug::LogError("[ServerAPI] Refused the web service URL " + shown + ": " + why +
                                ". Still using " + BaseUrl());
        return false;
    }
    Override() = cleaned;
    engine::Debug::Log("[ServerAPI] Web service: " + cleaned);
    return true;
}

void ServiceSettings::ResetBaseUrl() {
    Override().reset();
}

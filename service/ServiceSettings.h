#pragma once
// The web service base URL: scheme and host (and port) with no trailing "/". A default is compiled
// in (the VELTO_SERVICE_URL build setting) and the app may replace it at start (--service,
// VELTO_SERVICE).
//
// The device's requests carry its identifier and a signature made with the device key, so they go
// over HTTPS only. Plain http:// is accepted for loopback addresses alone (a service run on the
// same machine for development and tests); any other http:// URL is refused.

#include <string>
#include <string_view>

class ServiceSettings {
  public:
    // The compiled-in default.
    static std::string DefaultBaseUrl();
    // The base URL in use: the one set last, or the default.
    static std::string BaseUrl();

    // Replaces the base URL. Trailing "/" are dropped. A URL that IsAllowedBaseUrl refuses is not
    // taken: the error line says why, the previous URL stays and the result is false.
    static bool SetBaseUrl(std::string_view url);
    // Back to the compiled-in default.
    static void ResetBaseUrl();

    // Whether url may serve as the base URL; when not, why holds the reason.
    static bool IsAllowedBaseUrl(std::string_view url, std::string* why = nullptr);
    // Whether host (as written in a URL, "[::1]" with its brackets) names this machine.
    static bool IsLoopbackHost(std::string_view host);
};

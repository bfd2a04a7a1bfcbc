#pragma once
// The support e-mail address of the mail link that grown-ups use to reach us. A default is
// compiled in (the VELTO_SUPPORT_EMAIL build setting); the app may replace it at start
// (--support-email, VELTO_SUPPORT_EMAIL).
//
// The address goes into a "mailto:" link handed to the system, so only a plain address is taken:
// one "@" with text on both sides, and nothing that would add headers or a second recipient to the
// link ("?", "&", "#", ",", ";", "%", white space or control characters).

#include <string>
#include <string_view>

class SupportSettings {
  public:
    static std::string DefaultAddress();
    static std::string Address();
    // False (with an error line saying why) when the address is refused; the previous one stays.
    static bool SetAddress(std::string_view address);
    static void ResetAddress();
    static bool IsPlainAddress(std::string_view address, std::string* why = nullptr);

    // "mailto:" followed by the address.
    static std::string SupportLink();
};

/*
 * Holds the support address in use and builds the mail link from it. SetAddress stores an address
 * after IsPlainAddress has accepted it; Address prefers that one to the compiled-in default until
 * ResetAddress clears it, and SupportLink reads Address at each call, so a change shows in the
 * next link.
 */
#include "service/SupportSettings.h"

#include <optional>

#include "engine/core/Debug.h"

#ifndef VELTO_SUPPORT_EMAIL
#define VELTO_SUPPORT_EMAIL "support@velto.invalid"
#endif

namespace {
std::optional<std::string>& Override() {
    static std::optional<std::string> address;
    return address;
}

bool Refuse(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return false;
}
}  // namespace

std::string SupportSettings::DefaultAddress() {
    return VELTO_SUPPORT_EMAIL;
}

std::string SupportSettings::Address() {
    return Override() ? *Override() : DefaultAddress();
}

bool SupportSettings::IsPlainAddress(std::string_view address, std::string* why) {
    for (char c : address) {
        // Where char is signed, a byte from 0x80 up would be negative and pass for a control
        // character without this cast.
        auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == 0x7f) return Refuse(why, "it holds a space or control character");
        if (std::string_view("?&#,;%<>\"\\").find(c) != std::string_view::npos)
            return Refuse(why, std::string("it holds \"") + c + "\", which a mail link reads");
    }
    size_t at = address.find('@');
    if (at == std::string_view::npos) return Refuse(why, "it has no @");
    // In "a@b@c" the first @ is at 1, so the search goes on from 2 and finds the one at 3.
    if (address.find('@', at + 1) != std::string_view::npos) return Refuse(why, "it has two @");
    if (at == 0 || at + 1 == address.size()) return Refuse(why, "it needs text on both sides of @");
    return true;
}

bool SupportSettings::SetAddress(std::string_view address) {
    std::string why;
    if (!IsPlainAddress(address, &why)) {
        engine::Debug::LogError("[Support] Refused the support address: " + why + ". Still using " +
                                Address());
        return false;
    }
    Override() = std::string(address);
    return true;
}

void SupportSettings::ResetAddress() {
    Override().reset();
}

std::string SupportSettings::SupportLink() {
    return "mailto:" + Address();
}

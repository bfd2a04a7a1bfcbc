#include "app/velto/CommandLine.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "service/ServiceSettings.h"

namespace VeltoApp {

namespace {

// from_chars takes no leading space or plus sign, and reports empty text and numbers too large for
// T as errors. It stops at the first character that does not fit, so the end test is what refuses
// "12x"; value may already hold 12 by then, so callers must heed the result.
template <class T>
bool ParseNumber(const std::string& text, T& value) {
    auto end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Decimal only ("0.25", "1e-1"): no hexadecimal, no infinity, no leading sign or space.
bool ParseShare(const std::string& text, float& value) {
    // strtof alone would also take hexadecimal, "inf", "nan", signs and spaces, so only the
    // characters of a plain decimal reach it (floating-point from_chars is missing from some
    // standard libraries the game builds with). The app never changes the C locale.
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A sign counts only straight after an "e", so "1e-1" passes and "-0.5" does not.
        bool exponentSign =
            (c == '+' || c == '-') && i > 0 && (text[i - 1] == 'e' || text[i - 1] == 'E');
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != 'e' && c != 'E' &&
            !exponentSign)
            return false;
    }
    // Empty text has to be caught here: strtof would read nothing, its end would match the end of
    // the text, and the result would pass as 0.
    if (text.empty() || text[0] == 'e' || text[0] == 'E') return false;
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    float v = std::strtof(text.c_str(), &end);
    // The end test catches what the character filter lets through, such as "1e" or "0.1.2", where
    // strtof stops early. value is written only after all the tests.
    if (end != text.c_str() + text.size() || errno == ERANGE || !(v >= 0 && v <= 1)) return false;
    value = v;
    return true;
}

std::string LowerScheme(const std::string& url) {
    std::string scheme = url.substr(0, url.find("://"));
    // tolower is defined only for unsigned char values and EOF, so a char that may be negative is
    // converted first.
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or cut-off sequences.
bool IsUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte tell the length: 0xC3 >> 5 is 6, so two bytes. A
        // continuation byte such as 0x80 fits no pattern and gives 0.
        size_t length = c < 0x80           ? 1
                        : (c >> 5) == 0x6  ? 2
                        : (c >> 4) == 0xE  ? 3
                        : (c >> 3) == 0x1E ? 4
                                           : 0;
        // Also guards the loop below, which reads length - 1 bytes further on.
        if (length == 0 || i + length > text.size()) return false;
        // Keeps only the payload bits of the first byte: the mask is 0x1F for two bytes, 0x0F for
        // three and 0x07 for four. For C3 A9 this leaves 3, and the loop makes it (3 << 6) | 0x29
        // = 0xE9.
        uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code that needs each length, indexed by the length. C0 80 decodes to 0,
        // which is under 0x80, so it is refused as overlong.
        static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// One "@" between a non-empty name and domain, and nothing that could break out of a mail link.
bool IsMailAddress(const std::string& address) {
    size_t at = address.find('@');
    // The cases in order: no "@", nothing before it, nothing after it, a second one, and broken
    // UTF-8.
    if (at == std::string::npos || at == 0 || at + 1 == address.size() ||
        address.find('@', at + 1) != std::string::npos || !IsUtf8(address))
        return false;
    // Unsigned, so the bytes of non-ASCII letters count as 0x80 and above and are not mistaken for
    // control characters.
    for (unsigned char c : address)
        if (c <= ' ' || c == 0x7f || std::strchr("?#&<>\"',;:()[]\\/%", c)) return false;
    return true;
}

}  // namespace

// Splits at the first "x" of either case. A second one, as in "800x600x2", stays in the height
// part and makes ParseNumber refuse it.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h)) return false;
    auto sensible = [](int side) { return side >= 100 && side <= 16384; };
    if (!sensible(w) || !sensible(h)) return false;
    // Written only now, so a refused size leaves the caller's numbers as they were.
    width = w;
    height = h;
    return true;
}

// A variable that is set but empty counts as not set, so it cannot blank out a default.
std::optional<std::string> ProcessEnvironment(const std::string& name) {
    if (const char* value = std::getenv(name.c_str()); value && *value) return std::string(value);
    return std::nullopt;
}

bool ParseCommandLine(const std::vector<std::string>& args, const Environment& env, Options& o,
                      std::string& error) {
    if (env) {
        if (auto v = env("VELTO_ASSET_HOST")) o.assetHost = *v;
        if (auto v = env("VELTO_SERVICE")) o.service = *v;
        if (auto v = env("VELTO_SUPPORT_EMAIL")) o.supportEmail = *v;
        if (auto v = env("VELTO_DATA_DIR")) o.dataDir = *v;
        if (auto v = env("VELTO_WINDOW")) {
            if (!ParseWindowSize(*v, o.windowWidth, o.windowHeight)) {
                error =
                    "VELTO_WINDOW takes WIDTHxHEIGHT in pixels (e.g. 1024x768), not \"" + *v + "\"";
                return false;
            }
        }
        if (auto v = env("VELTO_FULLSCREEN")) o.fullscreen = *v != "0" && *v != "no";
        if (auto v = env("VELTO_MONKEY_TEACHER")) o.monkeyTeacher = *v;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--asset-host") {
            if (!value(o.assetHost)) return false;
        } else if (a == "--service") {
            if (!value(o.service)) return false;
        } else if (a == "--support-email") {
            if (!value(o.supportEmail)) return false;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
            if (o.dataDir.empty()) {
                error = "--data-dir needs a folder; an empty one would silently use the default";
                return false;
            }
        } else if (a == "--window") {
            if (!value(v)) return false;
            if (!ParseWindowSize(v, o.windowWidth, o.windowHeight)) {
                error = "--window takes WIDTHxHEIGHT in pixels (e.g. 1024x768), not \"" + v + "\"";
                return false;
            }
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--debug-log") {
            o.debugLog = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
            // The count is optional: a following word that is not an option must be a number.
            if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
                if (!ParseNumber(args[i + 1], o.sequences) || o.sequences < 1) {
                    error = "--autoplay takes a number of sequences of at least 1, not \"" +
                            args[i + 1] + "\"";
                    return false;
                }
                ++i;
            }
        } else if (a == "--monkey") {
            o.monkey = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!ParseNumber(v, o.frames) || o.frames < 1) {
                error = "--frames takes a number of frames of at least 1, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            uint32_t seed = 0;
            if (!ParseNumber(v, seed)) {
                error = "--seed takes a whole number from 0 to 4294967295, not \"" + v + "\"";
                return false;
            }
            o.seed = seed;
        } else if (a == "--wrong-share") {
            if (!value(v)) return false;
            if (!ParseShare(v, o.wrongShare)) {
                error = "--wrong-share takes a share from 0 to 1, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--autoplay-phase") {
            if (!value(v)) return false;
            if (!ParseNumber(v, o.autoplayPhase) || o.autoplayPhase < 1 || o.autoplayPhase > 5) {
                error = "--autoplay-phase takes a phase from 1 to 5, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--autoplay-sound") {
            if (!value(o.autoplaySound)) return false;
        } else if (a == "--autoplay-pupil") {
            if (!value(o.autoplayPupil)) return false;
        } else if (a == "--autoplay-teacher") {
            if (!value(v)) return false;
            // The address has no space; whatever follows the first one is the password.
            size_t space = v.find(' ');
            if (space == std::string::npos || space == 0 || space + 1 >= v.size()) {
                error = "--autoplay-teacher takes \"EMAIL PASSWORD\" in one argument";
                return false;
            }
            o.autoplayTeacherEmail = v.substr(0, space);
            o.autoplayTeacherPassword = v.substr(space + 1);
        } else if (a == "--autoplay-parent") {
            if (!value(v)) return false;
            // The address has no space; the password is the rest, spaces and all.
            auto space = v.find(' ');
            o.autoplayParentEmail = v.substr(0, space);
            o.autoplayParentPassword = space == std::string::npos ? "" : v.substr(space + 1);
            if (o.autoplayParentEmail.empty() || o.autoplayParentPassword.empty()) {
                error = "--autoplay-parent takes \"EMAIL PASSWORD\" in one argument";
                return false;
            }
        } else if (a == "--autoplay-child") {
            if (!value(o.autoplayChild)) return false;
            if (o.autoplayChild.empty()) {
                error = "--autoplay-child takes a child's name";
                return false;
            }
        } else {
            error = "unknown option \"" + a + "\" (see --help)";
            return false;
        }
    }
    // A text that is not UTF-8 is not repeated: the reason must stay one readable line.
    for (const auto& [name, text] :
         {std::pair<const char*, const std::string&>{"asset host", o.assetHost},
          {"web service URL", o.service},
          {"support e-mail address", o.supportEmail}}) {
        if (!IsUtf8(text)) {
            error = std::string("the ") + name + " is not UTF-8 text";
            return false;
        }
    }
    if (!o.assetHost.empty()) {
        std::string scheme = LowerScheme(o.assetHost);
        std::string why;
        if (scheme != "http" && scheme != "https" && scheme != "file") {
            error = "the asset host must be an http://, https:// or file:// URL, not \"" +
                    o.assetHost + "\"";
            return false;
        }
        // The bundle holds everything a child sees and hears: off this machine, https only.
        if (scheme != "file" && !ServiceSettings::IsAllowedBaseUrl(o.assetHost, &why)) {
            std::string shown = o.assetHost.find('@') == std::string::npos
                                    ? "\"" + o.assetHost + "\""
                                    : "(not shown)";
            error = "the asset host " + shown + " is refused: " + why;
            return false;
        }
    }
    if (!o.supportEmail.empty() && o.supportEmail.find('@') == std::string::npos) {
        error = "the support e-mail address \"" + o.supportEmail + "\" has no @";
        return false;
    }
    if (!o.supportEmail.empty() && !IsMailAddress(o.supportEmail)) {
        error = "the support e-mail address \"" + o.supportEmail + "\" is not a plain address";
        return false;
    }
    if (o.monkey && o.autoplay) {
        error = "--monkey and --autoplay both want the pointer; give one";
        return false;
    }
    if (o.monkey && o.frames < 0) {
        error = "--monkey runs for --frames N; give the number of frames";
        return false;
    }
    if (!o.screenshot.empty() && o.headless) {
        error = "--screenshot needs a window; it cannot be used with --headless";
        return false;
    }
    return true;
}

std::string Usage() {
    return R"(usage: velto [options]
  --asset-host URL        asset host base URL (http, https or file)   [VELTO_ASSET_HOST]
  --service URL           web service base URL                        [VELTO_SERVICE]
  --support-email ADDR    support address of the mail link            [VELTO_SUPPORT_EMAIL]
  --data-dir DIR          the app's private data folder               [VELTO_DATA_DIR]
  --window WxH            the window's size in pixels (default 1280x720) [VELTO_WINDOW]
  --fullscreen            fill the whole display                      [VELTO_FULLSCREEN=1]
  --headless              no window: virtual clock, nothing drawn or heard
  --autoplay [N]          the autoplayer plays N sequences (default 1) and prints their records
  --wrong-share F         share of wrong answers the autoplayer gives (0 to 1, default 0.2)
  --autoplay-phase N      the phase the autoplayer picks (default: a random one each time)
  --autoplay-sound KEY    the sound the autoplayer picks, as its key ("sh", "ch-tch")
  --autoplay-pupil NAME   on a device enrolled for a teacher, the autoplayer signs in as NAME
                          in whichever class has them (its sequences are stored by the
                          service as that pupil's work)
  --autoplay-teacher "EMAIL PASSWORD"
                          on a device not yet enrolled, the autoplayer enrols it as this
                          teacher (gear, parent gate, enrolment screen, consent ticked)
  --autoplay-parent "EMAIL PASSWORD"
                          a device not yet enrolled is first registered as that parent's
                          (gear, gate, the Enroll screen with consent ticked)
  --autoplay-child NAME   on a family's device, plays as that child, adding them in the settings
                          dialog when the family has no child of that name
  --monkey                random taps, drags and holds at a child's pace and in bursts, anywhere,
                          for --frames N; fails naming a scene that never changes
  --scene NAME            start at this scene instead of "LoadBundles" (with --monkey: go
                          there once the loading scene has loaded the content)
  --frames N              stop after N frames
  --screenshot FILE       with a window: write a PNG of the last frame before stopping
                          (with --autoplay: of the last sequence's completion dialog)
  --seed N                seed every random source, for repeatable runs
  --debug-log             also write the games' per-step diagnostic lines to the log
)";
}

}  // namespace VeltoApp

#include "server/CommandLine.h"

#include <charconv>
#include <set>
#include <stdexcept>

namespace velto::server {

const char* const kUsage = R"(usage:
  velto-service [--listen HOST:PORT] (--data-dir DIR | --database postgresql://...)
                [--cert FILE --key FILE] [--allow-origin URL]... [--threads N] [--demo] [--quiet]
  velto-service admin (--data-dir DIR | --database URL) COMMAND [OPTIONS]

Admin commands:
  add-school --name NAME
  add-teacher --school NAME --email EMAIL [--name NAME] [--password-stdin] [--take-over]
  add-parent --email EMAIL [--name NAME] [--password-stdin]
  set-password --email EMAIL [--password-stdin] [--keep-devices]
  set-email --email EMAIL --new-email EMAIL
  add-class --teacher EMAIL --name NAME
  add-pupil --teacher EMAIL --class NAME --name NAME [--avatar KEY]
  enrol-device --email EMAIL --device INSTALLATION-ID   (prints the new device key)
  revoke-device --device INSTALLATION-ID
  list   (schools, teachers, classes, pupils, parents and each account's devices)
  migrate
Without --password-stdin a new password is made and printed once. set-password signs the
account out of the teacher's pages and unlinks its devices, unless --keep-devices.
add-teacher refuses an address a parent registered from the game; with --take-over the teacher
gets it, and the parent's account keeps its children and records under another name, signed out
and with its devices unlinked; set-email from that name to the family's own address, then
set-password, lets that family sign in again. set-email signs the account out of the teacher's
and family's pages; its devices stay enrolled.
Names and addresses may not hold control characters (newlines, tabs, escapes).
)";

namespace {

// The bounds are inclusive, and option serves only to word the error.
int ParseNumber(const std::string& text, const std::string& option, int low, int high) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing end with the end of the text rejects trailing characters: "80x" parses as 80 but
    // stops at the x. A number too large for int sets error instead.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
        value > high)
        throw std::invalid_argument(option + " takes a number from " + std::to_string(low) +
                                    " to " + std::to_string(high) + ", not \"" + text + "\"");
    return value;
}

const std::map<std::string, std::set<std::string>>& AdminOptions() {
    static const std::map<std::string, std::set<std::string>> options = {
        {"add-school", {"--name"}},
        {"add-teacher", {"--school", "--email", "--name"}},
        {"add-parent", {"--email", "--name"}},
        {"set-password", {"--email"}},
        {"set-email", {"--email", "--new-email"}},
        {"add-class", {"--teacher", "--name"}},
        {"add-pupil", {"--teacher", "--class", "--name", "--avatar"}},
        {"enrol-device", {"--email", "--device"}},
        {"revoke-device", {"--device"}},
        {"list", {}},
        {"migrate", {}},
    };
    return options;
}

const std::map<std::string, std::set<std::string>>& RequiredAdminOptions() {
    static const std::map<std::string, std::set<std::string>> required = {
        {"add-school", {"--name"}},
        {"add-teacher", {"--school", "--email"}},
        {"add-parent", {"--email"}},
        {"set-password", {"--email"}},
        {"set-email", {"--email", "--new-email"}},
        {"add-class", {"--teacher", "--name"}},
        {"add-pupil", {"--teacher", "--class", "--name"}},
        {"enrol-device", {"--email", "--device"}},
        {"revoke-device", {"--device"}},
    };
    return required;
}

}  // namespace

// host is written before the port is checked, so after a throw it may already hold the new value.
void ParseListen(const std::string& text, std::string& host, int& port) {
    // The last colon separates the port, since an IPv6 host has colons of its own: "[::1]:8787"
    // splits into "[::1]" and "8787".
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        throw std::invalid_argument("--listen takes HOST:PORT, not \"" + text + "\"");
    host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    // ":9000" therefore listens on loopback only, not on every interface.
    if (host.empty()) host = "127.0.0.1";
    port = ParseNumber(text.substr(colon + 1), "--listen's port", 1, 65535);
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    std::size_t i = 0;
    auto value = [&](const std::string& option) -> std::string {
        if (i + 1 >= args.size()) throw std::invalid_argument(option + " needs a value");
        return args[++i];
    };
    if (!args.empty() && args[0] == "admin") {
        line.admin = true;
        for (i = 1; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (a == "--help" || a == "-h") {
                line.help = true;
            } else if (a == "--data-dir") {
                line.command.dataDir = value(a);
            } else if (a == "--database") {
                line.command.database = value(a);
            } else if (a == "--password-stdin") {
                line.command.passwordFromStdin = true;
            } else if (a == "--keep-devices") {
                line.command.keepDevices = true;
            } else if (a == "--take-over") {
                line.command.takeOver = true;
            } else if (a.rfind("--", 0) == 0) {
                if (line.command.name.empty())
                    throw std::invalid_argument("the admin command comes before " + a);
                const auto& allowed = AdminOptions().at(line.command.name);
                if (!allowed.count(a))
                    throw std::invalid_argument(line.command.name + " takes no option " + a);
                line.command.options[a] = value(a);
            } else if (line.command.name.empty()) {
                if (!AdminOptions().count(a))
                    throw std::invalid_argument("unknown admin command \"" + a + "\"");
                line.command.name = a;
            } else {
                throw std::invalid_argument("unexpected argument \"" + a + "\"");
            }
        }
        if (line.help) return line;
        if (line.command.name.empty()) throw std::invalid_argument("admin needs a command");
        auto required = RequiredAdminOptions().find(line.command.name);
        if (required != RequiredAdminOptions().end())
            for (const std::string& option : required->second)
                if (!line.command.options.count(option))
                    throw std::invalid_argument(line.command.name + " needs " + option);
        if (line.command.passwordFromStdin && line.command.name != "add-teacher" &&
            line.command.name != "add-parent" && line.command.name != "set-password")
            throw std::invalid_argument(line.command.name + " takes no --password-stdin");
        if (line.command.keepDevices && line.command.name != "set-password")
            throw std::invalid_argument(line.command.name + " takes no --keep-devices");
        if (line.command.takeOver && line.command.name != "add-teacher")
            throw std::invalid_argument(line.command.name + " takes no --take-over");
        if (line.command.dataDir.empty() && line.command.database.empty())
            throw std::invalid_argument("admin needs --data-dir DIR or --database URL");
        return line;
    }
    for (i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            line.help = true;
        } else if (a == "--listen") {
            ParseListen(value(a), line.serve.host, line.serve.port);
        } else if (a == "--data-dir") {
            line.serve.dataDir = value(a);
        } else if (a == "--database") {
            line.serve.database = value(a);
        } else if (a == "--cert") {
            line.serve.cert = value(a);
        } else if (a == "--key") {
            line.serve.key = value(a);
        } else if (a == "--allow-origin") {
            line.serve.allowedOrigins.push_back(value(a));
        } else if (a == "--threads") {
            line.serve.threads = ParseNumber(value(a), a, 1, 4096);
        } else if (a == "--demo") {
            line.serve.demo = true;
        } else if (a == "--quiet") {
            line.serve.quiet = true;
        } else {
            throw std::invalid_argument("unknown option \"" + a + "\" (see --help)");
        }
    }
    if (line.help) return line;
    if (line.serve.dataDir.empty() && line.serve.database.empty())
        throw std::invalid_argument("give --data-dir DIR (SQLite) or --database postgresql://...");
    if (line.serve.cert.empty() != line.serve.key.empty())
        throw std::invalid_argument("HTTPS needs both --cert and --key");
    return line;
}

}  // namespace velto::server

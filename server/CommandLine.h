#pragma once
// The command line of velto-service:
//   velto-service [--listen HOST:PORT] [--data-dir DIR | --database URL] [--cert F --key F]
//                 [--allow-origin URL]... [--threads N] [--demo] [--quiet]
//   velto-service admin [--data-dir DIR | --database URL] COMMAND [OPTIONS]

#include <map>
#include <string>
#include <vector>

namespace velto::server {

struct ServeOptions {
    std::string host = "127.0.0.1";
    int port = 8787;
    std::string dataDir;
    std::string database;
    std::string cert;
    std::string key;
    std::vector<std::string> allowedOrigins;
    int threads = 128;
    bool demo = false;
    bool quiet = false;
};

struct AdminCommand {
    std::string dataDir;
    std::string database;
    std::string name;                            // "add-school", "add-teacher", …
    std::map<std::string, std::string> options;  // "--email" → value
    bool passwordFromStdin = false;
    // set-password leaves the account's enrolled devices working.
    bool keepDevices = false;
    // add-teacher takes the address from a parent's account the admin did not make.
    bool takeOver = false;
};

struct CommandLine {
    bool help = false;
    bool admin = false;
    ServeOptions serve;
    AdminCommand command;
};

// Throws std::invalid_argument with a one-line reason.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// "HOST:PORT", "[::1]:PORT" or ":PORT"; throws std::invalid_argument.
void ParseListen(const std::string& text, std::string& host, int& port);

extern const char* const kUsage;

}  // namespace velto::server

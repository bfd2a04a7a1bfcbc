#include "server/OriginCheck.h"

#include <algorithm>
#include <cctype>

#include "server/Log.h"
#include "server/Replies.h"

namespace velto::server {
namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The origin's host and port against the Host header, the scheme's default port left out of both.
bool IsSameOrigin(const httplib::Request& req, const std::string& origin) {
    const std::string lower = Lower(origin);
    const std::string defaultPort = lower.starts_with("https://")  ? ":443"
                                    : lower.starts_with("http://") ? ":80"
                                                                   : "";
    if (defaultPort.empty()) return false;
    auto withoutDefaultPort = [&defaultPort](std::string authority) {
        if (authority.ends_with(defaultPort))
            authority.resize(authority.size() - defaultPort.size());
        return authority;
    };
    const std::string authority = withoutDefaultPort(lower.substr(lower.find("://") + 3));
    return !authority.empty() &&
           authority == withoutDefaultPort(Lower(req.get_header_value("Host")));
}

}  // namespace

bool AcceptOrigin(const httplib::Request& req, httplib::Response& res,
                  const std::vector<std::string>& allowedOrigins) {
    if (!req.has_header("Origin") || req.method == "OPTIONS") return true;
    const std::string origin = req.get_header_value("Origin");
    // "null" is what a browser sends for a form of a page that keeps its address to itself (the
    // teacher's pages send no referrer); nothing can be allowed or told apart by it.
    if (origin == "null") return true;
    if (std::find(allowedOrigins.begin(), allowedOrigins.end(), origin) != allowedOrigins.end())
        return true;
    if (IsSameOrigin(req, origin)) return true;
    LogEvent(req.method + " " + req.path + " refused: the origin " + origin + " is not allowed");
    nlohmann::json reply = ErrorReply(
        codes::kOriginNotAllowed, "The service does not accept requests from pages at " + origin);
    reply["origin"] = origin;
    Reply(res, 403, reply);
    res.set_header("Access-Control-Allow-Origin", origin);
    res.set_header("Vary", "Origin");
    return false;
}

}  // namespace velto::server

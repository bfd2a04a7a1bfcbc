#pragma once
// The service's table of routes: handlers written against httplib's Request and Response, found
// by method and a regular expression that must match the whole path (its groups land in
// Request::matches). The HTTP core hands every parsed request to Dispatch() on a worker thread.

#include <httplib.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace velto::server {

using HttpHandler = std::function<void(const httplib::Request&, httplib::Response&)>;
// Answers the request itself (true) or lets it go on to its route (false).
using HttpCheck = std::function<bool(const httplib::Request&, httplib::Response&)>;

class HttpRoutes {
  public:
    void Get(const std::string& pattern, HttpHandler handler);
    void Post(const std::string& pattern, HttpHandler handler);
    void Options(const std::string& pattern, HttpHandler handler);

    // Checks run in the order added, before any route acts; the first that answers ends the
    // request (an Origin check, a body announced as too large).
    void AddCheck(HttpCheck check);
    // Runs on every reply once its route (or a check) has answered (CORS headers).
    void SetFinish(HttpHandler finish);
    // Fills the body of a reply whose route left it empty with an error status (404 included).
    void SetErrorReply(HttpHandler errorReply);

    // Finishes a reply the core makes itself (a refused body, a malformed request) the way a
    // route's would be: its error body and the finishing touch.
    void Answer(const httplib::Request& req, httplib::Response& res) const;

    // HEAD goes to the GET routes, its body left for the caller to drop.
    void Dispatch(httplib::Request& req, httplib::Response& res) const;

  private:
    struct Route {
        std::regex pattern;
        HttpHandler handler;
    };
    static void Add(std::vector<Route>& routes, const std::string& pattern, HttpHandler handler);
    const std::vector<Route>* RoutesFor(const std::string& method) const;

    std::vector<Route> get_;
    std::vector<Route> post_;
    std::vector<Route> options_;
    std::vector<HttpCheck> checks_;
    HttpHandler finish_;
    HttpHandler errorReply_;
};

}  // namespace velto::server

#include "server/http/HttpRoutes.h"

namespace velto::server {

void HttpRoutes::Add(std::vector<Route>& routes, const std::string& pattern, HttpHandler handler) {
    routes.push_back({std::regex(pattern), std::move(handler)});
}

void HttpRoutes::Get(const std::string& pattern, HttpHandler handler) {
    Add(get_, pattern, std::move(handler));
}

void HttpRoutes::Post(const std::string& pattern, HttpHandler handler) {
    Add(post_, pattern, std::move(handler));
}

void HttpRoutes::Options(const std::string& pattern, HttpHandler handler) {
    Add(options_, pattern, std::move(handler));
}

void HttpRoutes::AddCheck(HttpCheck check) {
    checks_.push_back(std::move(check));
}

void HttpRoutes::SetFinish(HttpHandler finish) {
    finish_ = std::move(finish);
}

void HttpRoutes::SetErrorReply(HttpHandler errorReply) {
    errorReply_ = std::move(errorReply);
}

const std::vector<HttpRoutes::Route>* HttpRoutes::RoutesFor(const std::string& method) const {
    if (method == "GET" || method == "HEAD") return &get_;
    if (method == "POST") return &post_;
    if (method == "OPTIONS") return &options_;
    return nullptr;
}

void HttpRoutes::Dispatch(httplib::Request& req, httplib::Response& res) const {
    res.status = -1;
    bool answered = false;
    for (const HttpCheck& check : checks_)
        if (check(req, res)) {
            answered = true;
            break;
        }
    if (!answered) {
        if (const auto* routes = RoutesFor(req.method)) {
            for (const Route& route : *routes)
                if (std::regex_match(req.path, req.matches, route.pattern)) {
                    route.handler(req, res);
                    answered = true;
                    break;
                }
            if (!answered) res.status = 404;
        } else {
            // PUT, DELETE and the rest have no route anywhere; only a path can be not found.
            res.status = 400;
        }
    }
    if (res.status == -1) res.status = answered ? 200 : 404;
    Answer(req, res);
}

void HttpRoutes::Answer(const httplib::Request& req, httplib::Response& res) const {
    if (res.status >= 400 && res.body.empty() && errorReply_) errorReply_(req, res);
    if (finish_) finish_(req, res);
}

}  // namespace velto::server

#pragma once
// The real service with the teacher's pages, in the test's own process, and a browser-like client
// that keeps cookies and reads the CSRF token of each page it gets.

#include <httplib.h>

#include <regex>
#include <string>

#include "server/teacher/Html.h"
#include "server/teacher/TeacherRoutes.h"
#include "harness/ServiceHarness.h"

namespace velto::test {

inline server::ServiceOptions WithTeacherPages() {
    server::ServiceOptions options;
    options.extraRoutes.push_back(server::teacher::AddTeacherRoutes);
    return options;
}

class Browser {
  public:
    explicit Browser(RunningService& service) : service_(service) {}

    httplib::Result Get(const std::string& path) {
        auto result = Client().Get(path.c_str(), Headers());
        Keep(result);
        return result;
    }
    httplib::Result Post(const std::string& path, const std::string& form) {
        auto result =
            Client().Post(path.c_str(), Headers(), form, "application/x-www-form-urlencoded");
        Keep(result);
        return result;
    }
    // Signs in through the login form; true when the service set a session cookie.
    bool SignIn(const std::string& email, const std::string& password) {
        auto page = Get("/teacher/login");
        if (!page) return false;
        auto result =
            Post("/teacher/login", "csrf=" + Csrf(page->body) +
                                       "&email=" + server::teacher::UrlEncode(email) +
                                       "&password=" + server::teacher::UrlEncode(password));
        return result && result->status == 303 && !session.empty();
    }
    static std::string Csrf(const std::string& html) {
        std::smatch m;
        static const std::regex token("name=\"csrf\" value=\"([0-9a-f]+)\"");
        return std::regex_search(html, m, token) ? m[1].str() : "";
    }
    // The CSRF token of the signed-in session, read off a page.
    std::string SessionCsrf() {
        auto page = Get("/teacher/classes");
        return page ? Csrf(page->body) : "";
    }

    std::string session;
    std::string login;

  private:
    httplib::Client Client() {
        httplib::Client client("127.0.0.1", service_.Port());
        client.set_read_timeout(10, 0);
        return client;
    }
    httplib::Headers Headers() const {
        std::string cookie;
        if (!session.empty()) cookie += "velto_teacher=" + session;
        if (!login.empty())
            cookie += (cookie.empty() ? "" : "; ") + std::string("velto_login=") + login;
        if (cookie.empty()) return {};
        return {{"Cookie", cookie}};
    }
    void Keep(const httplib::Result& result) {
        if (!result) return;
        for (auto [it, end] = result->headers.equal_range("Set-Cookie"); it != end; ++it) {
            const std::string& value = it->second;
            auto take = [&](const std::string& name, std::string& into) {
                if (value.rfind(name + "=", 0) != 0) return;
                into = value.substr(name.size() + 1, value.find(';') - name.size() - 1);
            };
            take("velto_teacher", session);
            take("velto_login", login);
        }
    }
    RunningService& service_;
};

}  // namespace velto::test

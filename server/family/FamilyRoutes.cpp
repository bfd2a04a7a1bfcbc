#include "server/family/FamilyRoutes.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "server/FormFields.h"
#include "server/Log.h"
#include "server/family/FamilyPages.h"
#include "server/family/FamilyStore.h"
#include "server/store/Accounts.h"
#include "server/teacher/SessionRenewals.h"
#include "server/teacher/WebSessions.h"

namespace velto::server::family {
namespace {

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// The teachers' pages' rules: nothing of a child's may leave for another site.
void SecurityHeaders(httplib::Response& res) {
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
                   "connect-src 'self'; form-action 'self'; frame-ancestors 'none'; "
                   "base-uri 'none'");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("X-Frame-Options", "DENY");
    res.set_header("Cache-Control", "no-store");
}
void Page(httplib::Response& res, int status, const std::string& html) {
    SecurityHeaders(res);
    res.status = status;
    res.set_content(html, "text/html; charset=utf-8");
}
void SeeOther(httplib::Response& res, const std::string& location) {
    SecurityHeaders(res);
    res.status = 303;
    res.set_header("Location", location);
}

std::string Cookie(const httplib::Request& req, const std::string& name) {
    return teacher::WebSessions::CookieValue(req.get_header_value("Cookie"), name);
}

struct Parent {
    Account account;
    teacher::WebSession session;
    teacher::Viewer viewer;
};

class Routes : public std::enable_shared_from_this<Routes> {
  public:
    explicit Routes(const RouteContext& context) : context_(context), renewals_(context.db) {}

    void Add(HttpRoutes& http) {
        Get(http, "/teacher/family/?", [this](auto& req, auto& res) {
            WithParent(req, res, [&](const Parent& p) { ShowFamily(res, p, "", 200); });
        });
        Get(http, R"(/teacher/family/children/(\d+)/wrong)", [this](auto& req, auto& res) {
            WithChild(req, res,
                      [&](const Parent& p, const FamilyChild& c) { ShowWrong(req, res, p, c); });
        });
        Get(http, R"(/teacher/family/children/(\d+)/delete)", [this](auto& req, auto& res) {
            WithChild(req, res, [&](const Parent& p, const FamilyChild& c) {
                Page(res, 200, DeleteChildPage(p.viewer, c));
            });
        });
        Post(http, R"(/teacher/family/children/(\d+)/delete)",
             [this](auto& req, auto& res) { DeleteResults(req, res); });
        Post(http, "/teacher/family/children", [this](auto& req, auto& res) { Add(req, res); });
        Post(http, R"(/teacher/family/children/(\d+)/rename)",
             [this](auto& req, auto& res) { Rename(req, res); });
        Get(http, R"(/teacher/family/children/(\d+)/remove)", [this](auto& req, auto& res) {
            WithChild(req, res, [&](const Parent& p, const FamilyChild& c) {
                std::size_t children = 0;
                Transact([&](Sql& sql) { children = ChildrenOf(sql, p.account.id).size(); });
                Page(res, 200, RemoveChildPage(p.viewer, c, children == 1));
            });
        });
        Post(http, R"(/teacher/family/children/(\d+)/remove)",
             [this](auto& req, auto& res) { Remove(req, res); });
    }

  private:
    void Transact(const std::function<void(Sql&)>& work) { context_.db.Transact(work); }

    void Guard(const std::string& what, const httplib::Request& req, httplib::Response& res,
               const Handler& handler) {
        try {
            handler(req, res);
        } catch (const DatabaseError& e) {
            LogLine(what + " " + req.path + " failed: database: " + e.what());
            res.headers.clear();
            Page(res, 503,
                 FamilyMessagePage(nullptr, "Please try again",
                                   "The service cannot reach its data just now."));
        } catch (const std::exception& e) {
            LogLine(what + " " + req.path + " failed: " + e.what());
            res.headers.clear();
            Page(res, 500, FamilyMessagePage(nullptr, "Please try again", "Something went wrong."));
        }
    }
    void Get(HttpRoutes& http, const std::string& pattern, Handler handler) {
        http.Get(pattern, [self = shared_from_this(), handler](const httplib::Request& req,
                                                               httplib::Response& res) {
            self->Guard("GET", req, res, handler);
        });
    }
    void Post(HttpRoutes& http, const std::string& pattern, Handler handler) {
        http.Post(pattern, [self = shared_from_this(), handler](const httplib::Request& req,
                                                                httplib::Response& res) {
            self->Guard("POST", req, res, handler);
        });
    }

    std::optional<std::pair<Account, teacher::WebSession>> SignedIn(const httplib::Request& req) {
        const std::string token = Cookie(req, teacher::WebSessions::kCookie);
        if (token.empty()) return std::nullopt;
        std::optional<std::pair<Account, teacher::WebSession>> found;
        const std::int64_t now = context_.now();
        context_.db.Read([&](Sql& sql) {
            auto session = teacher::WebSessions::Find(sql, token, now);
            if (!session) return;
            if (auto account = AccountById(sql, session->accountId))
                found.emplace(*account, *session);
        });
        if (found && found->second.renewDue) renewals_.Renew(token, now);
        return found;
    }

    // A parent's pages: nobody signed in goes to sign in, a teacher to their classes.
    void WithParent(const httplib::Request& req, httplib::Response& res,
                    const std::function<void(const Parent&)>& then) {
        auto s = SignedIn(req);
        if (!s) return SeeOther(res, "/teacher/login");
        if (s->first.role != Role::Parent) return SeeOther(res, "/teacher/classes");
        then(
            Parent{s->first,
                   s->second,
                   {s->first.name.empty() ? s->first.email : s->first.name, true, s->second.csrf}});
    }

    static std::int64_t IdOf(const httplib::Request& req) {
        try {
            return std::stoll(req.matches[1].str());
        } catch (const std::exception&) {
            return 0;
        }
    }

    // Someone else's child, or none at all: the same plain page, no data.
    void WithChild(const httplib::Request& req, httplib::Response& res,
                   const std::function<void(const Parent&, const FamilyChild&)>& then) {
        WithParent(req, res, [&](const Parent& p) {
            std::optional<FamilyChild> c;
            Transact([&](Sql& sql) { c = ChildOf(sql, p.account.id, IdOf(req)); });
            if (!c)
                return Page(
                    res, 404,
                    FamilyMessagePage(&p.viewer, "Not found", "There is nothing here for you."));
            then(p, *c);
        });
    }

    void ShowFamily(httplib::Response& res, const Parent& p, const std::string& message,
                    int status) {
        std::vector<ChildView> children;
        Transact([&](Sql& sql) {
            for (const FamilyChild& c : ChildrenOf(sql, p.account.id))
                children.push_back(
                    {c, teacher::PupilMastery(sql, c.id), teacher::PupilLastPlayed(sql, c.id)});
        });
        Page(res, status, FamilyPage(p.viewer, children, context_.now(), message));
    }

    void ShowWrong(const httplib::Request& req, httplib::Response& res, const Parent& p,
                   const FamilyChild& c) {
        int phase = 0;
        std::string sound = req.has_param("sound") ? req.get_param_value("sound") : "";
        try {
            phase = std::stoi(req.has_param("phase") ? req.get_param_value("phase") : "");
        } catch (const std::exception&) {
            phase = 0;
        }
        if (phase <= 0 || sound.empty() || sound.size() > 64)
            return Page(res, 400,
                        FamilyMessagePage(&p.viewer, "Not found", "Pick a square of the map."));
        teacher::MasteryMap mastery;
        teacher::LastPlayedMap lastPlayed;
        std::vector<teacher::WrongAnswer> wrong;
        Transact([&](Sql& sql) {
            mastery = teacher::PupilMastery(sql, c.id);
            lastPlayed = teacher::PupilLastPlayed(sql, c.id);
            wrong = teacher::WrongAnswers(sql, c.id, phase, sound);
        });
        auto at = lastPlayed.find({phase, sound});
        const std::int64_t last = at == lastPlayed.end() ? 0 : at->second;
        const std::int64_t now = context_.now();
        auto cell = mastery.find({phase, sound});
        const teacher::Cell stats = cell == mastery.end() ? teacher::Cell{} : cell->second;
        teacher::OwnPupil pupil;
        pupil.id = c.id;
        pupil.name = c.name;
        if (req.has_param("fragment"))
            return Page(
                res, 200,
                teacher::WrongAnswersHtml(pupil, phase, sound, stats, last, wrong, AllTime(now)));
        Page(res, 200, FamilyWrongAnswersPage(p.viewer, c, phase, sound, stats, last, wrong, now));
    }

    // A form of a parent's, with its session's own CSRF token; anything else is answered here.
    std::optional<std::pair<Parent, std::map<std::string, std::string>>> CheckedForm(
        const httplib::Request& req, httplib::Response& res) {
        auto s = SignedIn(req);
        if (!s) {
            Page(res, 403, FamilyMessagePage(nullptr, "Signed out", "Please sign in again."));
            return std::nullopt;
        }
        auto fields = ParseFormFields(req.body);
        if (s->first.role != Role::Parent || !fields ||
            !teacher::WebSessions::SameToken((*fields)["csrf"], s->second.csrf)) {
            LogEvent("POST " + req.path + " refused: no valid CSRF token");
            Page(res, 403,
                 FamilyMessagePage(nullptr, "Please try again",
                                   "This form is out of date. Go back, reload the page "
                                   "and try again."));
            return std::nullopt;
        }
        Parent parent{
            s->first,
            s->second,
            {s->first.name.empty() ? s->first.email : s->first.name, true, s->second.csrf}};
        return std::make_pair(std::move(parent), std::move(*fields));
    }

    void Add(const httplib::Request& req, httplib::Response& res) {
        auto form = CheckedForm(req, res);
        if (!form) return;
        ChildChange change;
        Transact([&](Sql& sql) {
            change = AddChild(sql, form->first.account.id, form->second["name"], context_.now());
        });
        if (!change.done) return ShowFamily(res, form->first, change.why, 400);
        LogEvent("a parent added a child on the family's page");
        SeeOther(res, "/teacher/family");
    }

    void Rename(const httplib::Request& req, httplib::Response& res) {
        auto form = CheckedForm(req, res);
        if (!form) return;
        ChildChange change;
        Transact([&](Sql& sql) {
            change = RenameChild(sql, form->first.account.id, IdOf(req), form->second["name"],
                                 context_.now());
        });
        if (!change.done) return ShowFamily(res, form->first, change.why, 400);
        LogEvent("a parent renamed a child on the family's page");
        SeeOther(res, "/teacher/family");
    }

    void Remove(const httplib::Request& req, httplib::Response& res) {
        auto form = CheckedForm(req, res);
        if (!form) return;
        bool removed = false;
        Transact([&](Sql& sql) {
            removed = RemoveChild(sql, form->first.account.id, IdOf(req), context_.now());
        });
        if (!removed)
            return Page(res, 404,
                        FamilyMessagePage(&form->first.viewer, "Not found",
                                          "There is nothing here for you."));
        LogEvent("a parent removed a child from the family");
        SeeOther(res, "/teacher/family");
    }

    void DeleteResults(const httplib::Request& req, httplib::Response& res) {
        auto form = CheckedForm(req, res);
        if (!form) return;
        auto& s = form->first;
        bool deleted = false;
        Transact(
            [&](Sql& sql) { deleted = DeleteChild(sql, s.account.id, IdOf(req), context_.now()); });
        if (!deleted)
            return Page(res, 404,
                        FamilyMessagePage(nullptr, "Not found", "There is nothing here for you."));
        LogEvent("a parent deleted a child's stored results");
        SeeOther(res, "/teacher/family");
    }

    const RouteContext& context_;
    teacher::SessionRenewals renewals_;
};

}  // namespace

void AddFamilyRoutes(HttpRoutes& http, const RouteContext& context, bool) {
    std::make_shared<Routes>(context)->Add(http);
}

}  // namespace velto::server::family

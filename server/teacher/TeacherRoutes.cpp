#include "server/teacher/TeacherRoutes.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "server/FormFields.h"
#include "server/Log.h"
#include "server/Login.h"
#include "server/Passwords.h"
#include "server/store/Accounts.h"
#include "server/teacher/Mastery.h"
#include "server/teacher/PageThreads.h"
#include "server/teacher/Pages.h"
#include "server/teacher/SessionRenewals.h"
#include "server/teacher/TeacherStore.h"
#include "server/teacher/WebSessions.h"

namespace velto::server::teacher {
namespace {

// Nothing of a pupil's may leave for another site: no script, style, font, image or frame from
// elsewhere, and no form posting away.
constexpr const char* kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
    "form-action 'self'; frame-ancestors 'none'; base-uri 'none'";

constexpr const char kStyleSheet[] =
#include "teacher.css.inc"
    ;
constexpr const char kScript[] =
#include "teacher.js.inc"
    ;
constexpr const char kFavicon[] =
#include "favicon.svg.inc"
    ;

// What a new password may be, as for a parent's registration.
constexpr std::size_t kMinPassword = 8;
constexpr std::size_t kMaxPassword = 1000;

// Where a parent's sign-in leads (its routes live with the family's page).
constexpr const char* kFamilyPage = "/teacher/family";

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// Copies taken out of the lookup's transaction, so handlers can go on using them after it has
// ended.
struct Signed {
    Account account;
    WebSession session;
};

class Routes : public std::enable_shared_from_this<Routes> {
  public:
    Routes(const RouteContext& context, bool secure)
        : context_(context), secure_(secure), renewals_(context.db) {}

    void Add(HttpRoutes& http) {
        // The service's own address, typed into a browser, is the way in for a teacher.
        Get(http, "/", [](auto&, auto& res) { SeeOther(res, "/teacher"); });
        Get(http, "/teacher/?", [this](auto& req, auto& res) {
            SeeOther(res, SignedIn(req) ? "/teacher/classes" : "/teacher/login");
        });
        Get(http, "/teacher/login", [this](auto& req, auto& res) { ShowLogin(req, res, "", 200); });
        Post(http, "/teacher/login", [this](auto& req, auto& res) { DoLogin(req, res); });
        Post(http, "/teacher/logout", [this](auto& req, auto& res) { DoLogout(req, res); });
        Get(http, "/teacher/password", [this](auto& req, auto& res) {
            WithViewer(req, res, [&](const Signed&, const Viewer& v) {
                Page(res, 200, PasswordPage(v, ""));
            });
        });
        Post(http, "/teacher/password",
             [this](auto& req, auto& res) { DoChangePassword(req, res); });

        Get(http, "/teacher/classes", [this](auto& req, auto& res) {
            WithViewer(req, res, [&](const Signed& s, const Viewer& v) {
                // A family has no classes: its page is the family's.
                if (v.parent) return SeeOther(res, kFamilyPage);
                ShowClasses(req, res, s, v, "", 200);
            });
        });
        Post(http, "/teacher/classes", [this](auto& req, auto& res) {
            WithForm(req, res, [&](const Signed& s, const Viewer& v, const Fields& f) {
                if (v.parent) return SeeOther(res, kFamilyPage);
                std::string why;
                bool added = false;
                Transact([&](Sql& sql) {
                    added = AddClass(sql, s.account.id, Field(f, "name"), context_.now(), why);
                });
                if (added) return SeeOther(res, "/teacher/classes");
                ShowClasses(req, res, s, v, why, 400);
            });
        });
        Post(http, "/teacher/term", [this](auto& req, auto& res) {
            WithForm(req, res, [&](const Signed& s, const Viewer& v, const Fields& f) {
                auto start = ParseIsoDate(Field(f, "start"));
                if (!start || *start > context_.now())
                    return Page(res, 400,
                                MessagePage("Not a date",
                                            "Give the day this term started, no later than "
                                            "today.",
                                            &v));
                Transact([&](Sql& sql) { SetTermStart(sql, s.account.id, *start); });
                // Back to the page the form was on, and only to one of these pages.
                const std::string back = Field(f, "back");
                SeeOther(res, (IsOwnPage(back) ? back : "/teacher/classes") + "?when=term");
            });
        });
        Get(http, R"(/teacher/classes/(\d+))", [this](auto& req, auto& res) {
            WithClass(req, res, [&](const Signed& s, const Viewer& v, const OwnClass& c) {
                ShowClass(req, res, s, v, c, "", 200);
            });
        });
        Get(http, R"(/teacher/classes/(\d+)/sound)", [this](auto& req, auto& res) {
            WithClass(req, res, [&](const Signed& s, const Viewer& v, const OwnClass& c) {
                ShowClassSound(req, res, s, v, c);
            });
        });
        Get(http, R"(/teacher/classes/(\d+)/results\.csv)", [this](auto& req, auto& res) {
            WithClass(req, res, [&](const Signed& s, const Viewer&, const OwnClass& c) {
                const ClassData data = LoadClass(s, c, WindowOf(req, s));
                SecurityHeaders(res);
                res.set_header("Content-Disposition", "attachment; filename=\"class-" +
                                                          std::to_string(c.id) + "-results.csv\"");
                res.set_content(ClassCsv(data), "text/csv; charset=utf-8");
            });
        });
        Get(http, R"(/teacher/classes/(\d+)/remove)", [this](auto& req, auto& res) {
            WithClass(req, res, [&](const Signed&, const Viewer& v, const OwnClass& c) {
                const std::string path = "/teacher/classes/" + std::to_string(c.id);
                Page(res, 200,
                     ConfirmPage(v, "Remove " + c.name,
                                 "Remove the class " + c.name +
                                     "? Only a class without pupils can be removed.",
                                 path + "/remove", "Yes, remove the class", path));
            });
        });
        Post(http, R"(/teacher/classes/(\d+)/remove)", [this](auto& req, auto& res) {
            WithFormClass(
                req, res, [&](const Signed& s, const Viewer& v, const OwnClass& c, const Fields&) {
                    std::string why;
                    bool removed = false;
                    Transact([&](Sql& sql) {
                        removed = RemoveClass(sql, s.account.id, c.id, context_.now(), why);
                    });
                    if (removed) return SeeOther(res, "/teacher/classes");
                    ShowClass(req, res, s, v, c, why, 409);
                });
        });
        Post(http, R"(/teacher/classes/(\d+)/pupils)", [this](auto& req, auto& res) {
            WithFormClass(
                req, res,
                [&](const Signed& s, const Viewer& v, const OwnClass& c, const Fields& f) {
                    std::string why;
                    bool added = false;
                    Transact([&](Sql& sql) {
                        added = AddPupil(sql, s.account.id, c.id, Field(f, "name"), context_.now(),
                                         why, Field(f, "avatar"));
                    });
                    if (added) return SeeOther(res, "/teacher/classes/" + std::to_string(c.id));
                    ShowClass(req, res, s, v, c, why, 400);
                });
        });

        Get(http, R"(/teacher/pupils/(\d+))", [this](auto& req, auto& res) {
            WithPupil(req, res, [&](const Signed& s, const Viewer& v, const OwnPupil& p) {
                const TimeWindow window = WindowOf(req, s);
                MasteryMap mastery;
                LastPlayedMap last;
                Transact([&](Sql& sql) {
                    mastery = PupilMastery(sql, p.id, window.since);
                    last = PupilLastPlayed(sql, p.id);
                });
                Page(res, 200, PupilPage(v, p, mastery, last, window, ""));
            });
        });
        Get(http, R"(/teacher/pupils/(\d+)/wrong)", [this](auto& req, auto& res) {
            WithPupil(req, res, [&](const Signed& s, const Viewer& v, const OwnPupil& p) {
                ShowWrong(req, res, s, v, p);
            });
        });
        Post(http, R"(/teacher/pupils/(\d+)/rename)", [this](auto& req, auto& res) {
            WithFormPupil(
                req, res,
                [&](const Signed& s, const Viewer& v, const OwnPupil& p, const Fields& f) {
                    std::string why;
                    bool renamed = false;
                    Transact([&](Sql& sql) {
                        renamed = RenamePupil(sql, s.account.id, p.id, Field(f, "name"), why);
                    });
                    if (renamed)
                        return SeeOther(res, "/teacher/classes/" + std::to_string(p.classId));
                    ShowClass(req, res, s, v, {p.classId, p.className}, why, 400);
                });
        });
        Post(http, R"(/teacher/pupils/(\d+)/avatar)", [this](auto& req, auto& res) {
            WithFormPupil(
                req, res,
                [&](const Signed& s, const Viewer& v, const OwnPupil& p, const Fields& f) {
                    std::string why;
                    bool changed = false;
                    Transact([&](Sql& sql) {
                        changed = SetAvatar(sql, s.account.id, p.id, Field(f, "avatar"), why);
                    });
                    if (changed) return SeeOther(res, "/teacher/pupils/" + std::to_string(p.id));
                    const TimeWindow window = WindowOf(req, s);
                    MasteryMap mastery;
                    LastPlayedMap last;
                    Transact([&](Sql& sql) {
                        mastery = PupilMastery(sql, p.id, window.since);
                        last = PupilLastPlayed(sql, p.id);
                    });
                    Page(res, 400, PupilPage(v, p, mastery, last, window, why));
                });
        });
        Get(http, R"(/teacher/pupils/(\d+)/remove)", [this](auto& req, auto& res) {
            WithPupil(req, res, [&](const Signed&, const Viewer& v, const OwnPupil& p) {
                const std::string path = "/teacher/pupils/" + std::to_string(p.id);
                Page(res, 200,
                     ConfirmPage(v, "Remove " + p.name,
                                 "Remove " + p.name + " from " + p.className +
                                     "? They will no longer be offered on the pupil login. Their "
                                     "saved results are kept until you delete them separately.",
                                 path + "/remove", "Yes, remove " + p.name,
                                 "/teacher/classes/" + std::to_string(p.classId)));
            });
        });
        Post(http, R"(/teacher/pupils/(\d+)/remove)", [this](auto& req, auto& res) {
            WithFormPupil(
                req, res, [&](const Signed& s, const Viewer&, const OwnPupil& p, const Fields&) {
                    Transact(
                        [&](Sql& sql) { RemovePupil(sql, s.account.id, p.id, context_.now()); });
                    SeeOther(res, "/teacher/classes/" + std::to_string(p.classId));
                });
        });
        Get(http, R"(/teacher/pupils/(\d+)/delete)", [this](auto& req, auto& res) {
            WithPupil(req, res, [&](const Signed&, const Viewer& v, const OwnPupil& p) {
                const std::string back = "/teacher/classes/" + std::to_string(p.classId);
                if (!p.removed)
                    return Page(
                        res, 409,
                        MessagePage("Not removed",
                                    p.name + " is still in the class: remove them first.", &v));
                Page(res, 200,
                     ConfirmPage(v, "Delete " + p.name + "'s results",
                                 "Delete every saved result of " + p.name + " (" +
                                     std::to_string(p.sequences) +
                                     " sequences) for good? This cannot be undone.",
                                 "/teacher/pupils/" + std::to_string(p.id) + "/delete",
                                 "Yes, delete them for good", back));
            });
        });
        Post(http, R"(/teacher/pupils/(\d+)/delete)", [this](auto& req, auto& res) {
            WithFormPupil(
                req, res, [&](const Signed& s, const Viewer& v, const OwnPupil& p, const Fields&) {
                    bool deleted = false;
                    Transact(
                        [&](Sql& sql) { deleted = DeleteRemovedPupil(sql, s.account.id, p.id); });
                    if (!deleted)
                        return Page(
                            res, 409,
                            MessagePage("Not removed",
                                        p.name + " is still in the class: remove them first.", &v));
                    LogEvent("teacher " + std::to_string(s.account.id) +
                             " deleted the results of pupil " + std::to_string(p.id));
                    SeeOther(res, "/teacher/classes/" + std::to_string(p.classId));
                });
        });

        Get(http, "/teacher/static/teacher.css",
            [](auto&, auto& res) { Static(res, kStyleSheet, "text/css; charset=utf-8"); });
        Get(http, "/teacher/static/teacher.js",
            [](auto&, auto& res) { Static(res, kScript, "text/javascript; charset=utf-8"); });
        // Browsers ask for /favicon.ico of their own accord, on pages without a link too.
        for (const char* path : {"/teacher/static/favicon.svg", "/favicon.ico"})
            Get(http, path, [](auto&, auto& res) { Static(res, kFavicon, "image/svg+xml"); });
    }

  private:
    using Fields = std::map<std::string, std::string>;

    // A missing field and an empty one look the same to the callers, so a form sent without a name
    // reaches AddClass as an empty name.
    static std::string Field(const Fields& fields, const std::string& name) {
        auto it = fields.find(name);
        return it == fields.end() ? std::string() : it->second;
    }

    // Call it once for a response: httplib's set_header adds a header and does not replace one of
    // the same name. no-store keeps pages with children's results out of browser and proxy caches.
    static void SecurityHeaders(httplib::Response& res) {
        res.set_header("Content-Security-Policy", kContentSecurityPolicy);
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_header("Referrer-Policy", "no-referrer");
        res.set_header("X-Frame-Options", "DENY");
        res.set_header("Cache-Control", "no-store");
    }
    static void Page(httplib::Response& res, int status, const std::string& html) {
        SecurityHeaders(res);
        res.status = status;
        res.set_content(html, "text/html; charset=utf-8");
    }
    // Leaves SecurityHeaders out on purpose, since its no-store would work against the hour of
    // caching (3600 seconds) set here. After an update a browser may go on using the old text for
    // that long.
    static void Static(httplib::Response& res, const char* text, const char* type) {
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_header("Cache-Control", "max-age=3600");
        res.set_content(text, type);
    }
    // A 303 makes the browser fetch the new address with GET, so reloading the page after a form
    // does not send the form again.
    static void SeeOther(httplib::Response& res, const std::string& location) {
        SecurityHeaders(res);
        res.status = 303;
        res.set_header("Location", location);
    }

    void Transact(const std::function<void(Sql&)>& work) { context_.db.Transact(work); }
    // What a page only shows is read beside the saves coming in, never in their queue.
    void Read(const std::function<void(Sql&)>& work) { context_.db.Read(work); }

    // A failure of the database ends as a plain page, never as half a page or a stack of text.
    void Guard(const std::string& what, const httplib::Request& req, httplib::Response& res,
               const Handler& handler) {
        try {
            handler(req, res);
        } catch (const DatabaseError& e) {
            LogLine(what + " " + req.path + " failed: database: " + e.what());
            res.headers.clear();
            Page(res, 503,
                 MessagePage("Please try again", "The service cannot reach its data just now.",
                             nullptr));
        } catch (const std::exception& e) {
            LogLine(what + " " + req.path + " failed: " + e.what());
            res.headers.clear();
            Page(res, 500, MessagePage("Please try again", "Something went wrong.", nullptr));
        }
    }
    // The server's handlers share the routes, which so live as long as the server. A page is
    // made on the page threads, which give way to the saves when the cores are all busy.
    void Get(HttpRoutes& http, const std::string& pattern, Handler handler) {
        http.Get(pattern, [self = shared_from_this(), handler](const httplib::Request& req,
                                                               httplib::Response& res) {
            self->pageThreads_.Run([&] { self->Guard("GET", req, res, handler); });
        });
    }
    void Post(HttpRoutes& http, const std::string& pattern, Handler handler) {
        http.Post(pattern, [self = shared_from_this(), handler](const httplib::Request& req,
                                                                httplib::Response& res) {
            self->Guard("POST", req, res, handler);
        });
    }

    static std::string Cookie(const httplib::Request& req, const std::string& name) {
        return WebSessions::CookieValue(req.get_header_value("Cookie"), name);
    }

    std::optional<Signed> SignedIn(const httplib::Request& req) {
        const std::string token = Cookie(req, WebSessions::kCookie);
        if (token.empty()) return std::nullopt;
        std::optional<Signed> found;
        const std::int64_t now = context_.now();
        Read([&](Sql& sql) {
            auto session = WebSessions::Find(sql, token, now);
            if (!session) return;
            auto account = AccountById(sql, session->accountId);
            if (account) found = Signed{*account, *session};
        });
        if (found && found->session.renewDue) renewals_.Renew(token, now);
        return found;
    }

    // An account without a name is shown by its e-mail address. The session's CSRF token travels
    // in the viewer to the pages' forms and comes back to WithForm as the csrf field.
    static Viewer ViewerOf(const Signed& s) {
        return {s.account.name.empty() ? s.account.email : s.account.name,
                s.account.role == Role::Parent, s.session.csrf};
    }

    // Pages need a session; without one the browser is sent to sign in and sees nothing else.
    void WithViewer(const httplib::Request& req, httplib::Response& res,
                    const std::function<void(const Signed&, const Viewer&)>& then) {
        auto s = SignedIn(req);
        if (!s) return SeeOther(res, "/teacher/login");
        then(*s, ViewerOf(*s));
    }

    // Forms need a session and that session's own CSRF token.
    void WithForm(const httplib::Request& req, httplib::Response& res,
                  const std::function<void(const Signed&, const Viewer&, const Fields&)>& then) {
        auto s = SignedIn(req);
        if (!s) return Page(res, 403, MessagePage("Signed out", "Please sign in again.", nullptr));
        auto fields = ParseFormFields(req.body);
        // A body that cannot be parsed is treated like a wrong token. The test of fields has to
        // come first, because the second half dereferences it.
        if (!fields || !WebSessions::SameToken(Field(*fields, "csrf"), s->session.csrf)) {
            LogEvent("POST " + req.path + " refused: no valid CSRF token");
            return Page(res, 403,
                        MessagePage("Please try again",
                                    "This form is out of date. Go back, reload the page and try "
                                    "again.",
                                    nullptr));
        }
        then(*s, ViewerOf(*s), *fields);
    }

    // The pattern lets only digits through, but std::stoll still throws on a number too large for
    // 64 bits, such as one of twenty-five digits. That becomes 0 and goes on to the normal lookup,
    // where the exception would otherwise end in Guard as a 500.
    static std::int64_t IdOf(const httplib::Request& req) {
        try {
            return std::stoll(req.matches[1].str());
        } catch (const std::exception&) {
            return 0;
        }
    }

    // Someone else's class or pupil, or none at all: the same plain page, no data.
    static void NotFound(httplib::Response& res, const Viewer& v) {
        Page(res, 404, MessagePage("Not found", "There is nothing here for you.", &v));
    }

    void WithClass(const httplib::Request& req, httplib::Response& res,
                   const std::function<void(const Signed&, const Viewer&, const OwnClass&)>& then) {
        WithViewer(req, res, [&](const Signed& s, const Viewer& v) {
            std::optional<OwnClass> c;
            Read([&](Sql& sql) { c = ClassOf(sql, s.account.id, IdOf(req)); });
            if (!c) return NotFound(res, v);
            then(s, v, *c);
        });
    }
    void WithPupil(const httplib::Request& req, httplib::Response& res,
                   const std::function<void(const Signed&, const Viewer&, const OwnPupil&)>& then) {
        WithViewer(req, res, [&](const Signed& s, const Viewer& v) {
            std::optional<OwnPupil> p;
            Read([&](Sql& sql) { p = PupilOf(sql, s.account.id, IdOf(req)); });
            if (!p) return NotFound(res, v);
            then(s, v, *p);
        });
    }
    void WithFormClass(const httplib::Request& req, httplib::Response& res,
                       const std::function<void(const Signed&, const Viewer&, const OwnClass&,
                                                const Fields&)>& then) {
        WithForm(req, res, [&](const Signed& s, const Viewer& v, const Fields& f) {
            std::optional<OwnClass> c;
            Read([&](Sql& sql) { c = ClassOf(sql, s.account.id, IdOf(req)); });
            if (!c) return NotFound(res, v);
            then(s, v, *c, f);
        });
    }
    void WithFormPupil(const httplib::Request& req, httplib::Response& res,
                       const std::function<void(const Signed&, const Viewer&, const OwnPupil&,
                                                const Fields&)>& then) {
        WithForm(req, res, [&](const Signed& s, const Viewer& v, const Fields& f) {
            std::optional<OwnPupil> p;
            Read([&](Sql& sql) { p = PupilOf(sql, s.account.id, IdOf(req)); });
            if (!p) return NotFound(res, v);
            then(s, v, *p, f);
        });
    }

    void ShowLogin(const httplib::Request&, httplib::Response& res, const std::string& message,
                   int status, const std::string& email = "") {
        // A login form carries a token that only this browser's cookie matches, so no other site
        // can sign a browser in to an account of its choosing.
        const std::string token = WebSessions::RandomToken();
        res.set_header("Set-Cookie",
                       WebSessions::Cookie(WebSessions::kLoginCookie, token, secure_, 60 * 60));
        Page(res, status, LoginPage(token, message, email));
    }

    void DoLogin(const httplib::Request& req, httplib::Response& res) {
        auto fields = ParseFormFields(req.body);
        const std::string cookie = Cookie(req, WebSessions::kLoginCookie);
        if (!fields || !WebSessions::SameToken(Field(*fields, "csrf"), cookie)) {
            LogEvent("POST /teacher/login refused: no valid CSRF token");
            return ShowLogin(req, res, "Please sign in again.", 403);
        }
        const std::string email = Field(*fields, "email");
        LoginResult result = Login(context_.db, email, Field(*fields, "password"), context_.now());
        if (result.outcome == LoginOutcome::Throttled)
            return ShowLogin(req, res,
                             "Too many tries for this address. Please wait 15 minutes and try "
                             "again.",
                             429, email);
        if (result.outcome != LoginOutcome::Ok || !result.account)
            return ShowLogin(req, res, "That e-mail address and password do not match.", 401,
                             email);
        NewWebSession session;
        Transact([&](Sql& sql) {
            session = WebSessions::Create(sql, result.account->id, context_.now());
        });
        SecurityHeaders(res);
        res.status = 303;
        res.set_header("Location",
                       result.account->role == Role::Parent ? kFamilyPage : "/teacher/classes");
        res.set_header("Set-Cookie", WebSessions::Cookie(WebSessions::kCookie, session.token,
                                                         secure_, WebSessions::kLifetime));
        res.set_header("Set-Cookie",
                       WebSessions::Cookie(WebSessions::kLoginCookie, "", secure_, 0));
    }

    // Goes through WithForm, so a link or form on another site cannot sign a teacher out. The
    // session is ended in the database as well, since emptying the cookie alone would leave the
    // stored one in place.
    void DoLogout(const httplib::Request& req, httplib::Response& res) {
        WithForm(req, res, [&](const Signed&, const Viewer&, const Fields&) {
            const std::string token = Cookie(req, WebSessions::kCookie);
            Transact([&](Sql& sql) { WebSessions::End(sql, token); });
            SeeOther(res, "/teacher/login");
            res.set_header("Set-Cookie", WebSessions::Cookie(WebSessions::kCookie, "", secure_, 0));
        });
    }

    void DoChangePassword(const httplib::Request& req, httplib::Response& res) {
        WithForm(req, res, [&](const Signed& s, const Viewer& v, const Fields& f) {
            const std::string fresh = Field(f, "new");
            if (fresh.size() < kMinPassword || fresh.size() > kMaxPassword)
                return Page(res, 400,
                            PasswordPage(v, "The new password must have 8 to 1000 characters."));
            // The current password is checked as a sign-in is, throttle and all, so a browser
            // left signed in is no way to guess it.
            LoginResult check =
                Login(context_.db, s.account.email, Field(f, "current"), context_.now());
            if (check.outcome == LoginOutcome::Throttled)
                return Page(res, 429,
                            PasswordPage(v,
                                         "Too many tries for this address. Please wait 15 minutes "
                                         "and try again."));
            if (check.outcome != LoginOutcome::Ok || !check.account ||
                check.account->id != s.account.id)
                return Page(res, 401, PasswordPage(v, "That is not your current password."));
            const std::string hash = HashPassword(fresh);
            int revoked = 0;
            Transact([&](Sql& sql) {
                revoked = ChangePassword(
                    sql, s.account.id, s.account.email, hash, context_.now(),
                    {.keepDevices = false,
                     .keepSessionHash = WebSessions::TokenHash(Cookie(req, WebSessions::kCookie))});
            });
            LogEvent("account " + std::to_string(s.account.id) + " changed its password; " +
                     std::to_string(revoked) + " devices unlinked");
            Page(res, 200,
                 MessagePage("Password changed",
                             "Your password is changed and you are signed out everywhere else." +
                                 std::string(revoked == 0 ? ""
                                             : revoked == 1
                                                 ? " 1 device was unlinked: enrol it again with "
                                                   "the new password."
                                                 : " " + std::to_string(revoked) +
                                                       " devices were unlinked: enrol them again "
                                                       "with the new password."),
                             &v));
        });
    }

    // The window a page counts, from its "when" and the account's term start.
    TimeWindow WindowOf(const httplib::Request& req, const Signed& s) {
        std::int64_t termStart = 0;
        Read([&](Sql& sql) { termStart = TermStart(sql, s.account.id); });
        return MakeWindow(req.get_param_value("when"), termStart, context_.now());
    }

    // A path of these pages without a query, so the term form cannot send a browser elsewhere.
    static bool IsOwnPage(const std::string& path) {
        static const std::regex kOwn(R"(/teacher/(classes(/\d+)?|pupils/\d+))");
        return std::regex_match(path, kOwn);
    }

    ClassData LoadClass(const Signed& s, const OwnClass& c, const TimeWindow& window) {
        ClassData data;
        data.schoolClass = c;
        Read([&](Sql& sql) {
            data.pupils = PupilsOf(sql, s.account.id, c.id);
            data.mastery = ClassMastery(sql, c.id, window.since);
            data.lastPlayed = ClassLastPlayed(sql, c.id);
        });
        return data;
    }

    void ShowClasses(const httplib::Request& req, httplib::Response& res, const Signed& s,
                     const Viewer& v, const std::string& message, int status) {
        std::vector<OwnClass> classes;
        std::map<std::int64_t, std::size_t> counts;
        Read([&](Sql& sql) {
            classes = ClassesOf(sql, s.account.id);
            for (const OwnClass& c : classes)
                for (const OwnPupil& p : PupilsOf(sql, s.account.id, c.id))
                    if (!p.removed) ++counts[c.id];
        });
        Page(res, status, ClassesPage(v, classes, counts, WindowOf(req, s), message));
    }

    void ShowClass(const httplib::Request& req, httplib::Response& res, const Signed& s,
                   const Viewer& v, const OwnClass& c, const std::string& message, int status) {
        const TimeWindow window = WindowOf(req, s);
        Page(res, status, ClassPage(v, LoadClass(s, c, window), window, message));
    }

    // Reads the square of the map from the query: phase=3&sound=sh gives the pair 3 and "sh",
    // which also serves as the key into a MasteryMap. A missing parameter, a phase that is no
    // number, or a sound that is empty or over 64 bytes gives nothing, and the callers answer 400.
    // The limit counts bytes, so an accented letter in UTF-8 takes more than one.
    static std::optional<std::pair<int, std::string>> CellOf(const httplib::Request& req) {
        if (!req.has_param("phase") || !req.has_param("sound")) return std::nullopt;
        int phase = 0;
        try {
            phase = std::stoi(req.get_param_value("phase"));
        } catch (const std::exception&) {
            return std::nullopt;
        }
        const std::string sound = req.get_param_value("sound");
        if (sound.empty() || sound.size() > 64) return std::nullopt;
        return std::make_pair(phase, sound);
    }

    void ShowWrong(const httplib::Request& req, httplib::Response& res, const Signed& s,
                   const Viewer& v, const OwnPupil& p) {
        auto cell = CellOf(req);
        if (!cell) return Page(res, 400, MessagePage("Not found", "Pick a square of the map.", &v));
        const TimeWindow window = WindowOf(req, s);
        MasteryMap mastery;
        LastPlayedMap last;
        std::vector<WrongAnswer> wrong;
        Read([&](Sql& sql) {
            mastery = PupilMastery(sql, p.id, window.since);
            last = PupilLastPlayed(sql, p.id);
            wrong = WrongAnswers(sql, p.id, cell->first, cell->second, window.since);
        });
        const Cell stats = mastery.count(*cell) ? mastery[*cell] : Cell{};
        const std::int64_t played = last.count(*cell) ? last[*cell] : 0;
        if (req.has_param("fragment"))
            return Page(
                res, 200,
                WrongAnswersHtml(p, cell->first, cell->second, stats, played, wrong, window));
        Page(res, 200,
             WrongAnswersPage(v, p, cell->first, cell->second, stats, played, wrong, window));
    }

    void ShowClassSound(const httplib::Request& req, httplib::Response& res, const Signed& s,
                        const Viewer& v, const OwnClass& c) {
        auto cell = CellOf(req);
        if (!cell) return Page(res, 400, MessagePage("Not found", "Pick a square of the map.", &v));
        const TimeWindow window = WindowOf(req, s);
        const ClassData data = LoadClass(s, c, window);
        std::map<std::int64_t, std::vector<WrongAnswer>> wrong;
        Read([&](Sql& sql) {
            for (const OwnPupil& p : data.pupils)
                if (!p.removed)
                    wrong[p.id] = WrongAnswers(sql, p.id, cell->first, cell->second, window.since);
        });
        if (req.has_param("fragment"))
            return Page(res, 200, ClassSoundHtml(data, cell->first, cell->second, wrong, window));
        Page(res, 200, ClassSoundPage(v, data, cell->first, cell->second, wrong, window));
    }

    const RouteContext& context_;
    bool secure_;
    SessionRenewals renewals_;
    PageThreads pageThreads_{std::thread::hardware_concurrency()};
};

}  // namespace

void AddTeacherRoutes(HttpRoutes& http, const RouteContext& context, bool secureCookies) {
    std::make_shared<Routes>(context, secureCookies)->Add(http);
}

}  // namespace velto::server::teacher

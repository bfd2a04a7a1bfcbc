// The teacher's pages over real loopback HTTP: who may see what, the forms' tokens, sign-in and
// its throttle, removing a pupil in two steps, and what the maps and the CSV say.
#include <gtest/gtest.h>

#include "harness/TeacherHarness.h"
#include "server/store/Classes.h"
#include "server/teacher/Dates.h"
#include "server/teacher/Html.h"
#include "server/teacher/Mastery.h"
#include "server/teacher/WebSessions.h"

namespace velto::test {
namespace {

using server::teacher::Cell;
using server::teacher::MasteryMap;

// Builds the JSON of one sequence with a single game. The sound and the attempts are pasted in
// unescaped, so attempts must be JSON objects joined by commas. percentComplete follows from xp:
// 12 gives 12 / 15 = 0.8.
std::string Record(std::int64_t pupil, int phase, const std::string& sound, int xp,
                   const std::string& attempts) {
    return R"({"xp":)" + std::to_string(xp) + R"(,"percentComplete":)" + std::to_string(xp / 15.0) +
           R"(,"phase":)" + std::to_string(phase) + R"(,"sound":")" + sound + R"(","playerId":")" +
           std::to_string(pupil) + R"(","games":[{"name":"FindTheSound","sound":")" + sound +
           R"(","words":[],"attempts":[)" + attempts + "]}]}";
}
// The sound in an attempt's meta is the one the child chose, and it stays "sh" even where a test
// puts this attempt into a record for another sound.
constexpr const char* kRight = R"({"success":true,"meta":{"sound":"sh"}})";
constexpr const char* kWrongS = R"({"success":false,"meta":{"sound":"s"}})";

// Members are built in the order they are declared: the service first, then the school in its
// database, then a device for the teacher of that school. Changing the order would use a member
// before it exists. Each test gets its own set, so the row counts start from the seeded data.
class TeacherPageTest : public testing::Test {
  protected:
    RunningService service{WithTeacherPages()};
    SchoolFixture school = SeedSchool(service.db());
    TestDevice device = service.Enrol(school.teacherId);

    // The ASSERT macros need a function that returns void. A failure in here leaves Save but not
    // the test that called it.
    void Save(std::int64_t pupil, int phase, const std::string& sound, int xp,
              const std::string& attempts) {
        auto r =
            service.PostSigned(device, "/save-session", Record(pupil, phase, sound, xp, attempts));
        ASSERT_TRUE(r);
        ASSERT_NE(r->body.find("\"ok\""), std::string::npos) << r->body;
    }
    // Reads the first column of the first row, so the query must return at least one row; a COUNT
    // does so even on an empty table.
    std::int64_t Count(const std::string& sql) {
        std::int64_t n = 0;
        service.db().Transact([&](server::Sql& s) { n = s.Query(sql).at(0).Int(0); });
        return n;
    }
};

TEST_F(TeacherPageTest, WithoutASessionEveryPageSendsToSignInAndShowsNothing) {
    // Gives the pages a result to show, so that a missing name means it was held back.
    Save(school.amara, 3, "sh", 12, kRight);
    Browser stranger(service);
    for (const std::string& path : std::vector<std::string>{
             "/teacher/classes", "/teacher/classes/" + std::to_string(school.robins),
             "/teacher/pupils/" + std::to_string(school.amara),
             "/teacher/pupils/" + std::to_string(school.amara) + "/wrong?phase=3&sound=sh",
             "/teacher/classes/" + std::to_string(school.robins) + "/results.csv"}) {
        auto r = stranger.Get(path);
        ASSERT_TRUE(r) << path;
        // The redirect is visible because the client does not follow it by itself.
        EXPECT_EQ(r->status, 303) << path;
        EXPECT_EQ(r->get_header_value("Location"), "/teacher/login") << path;
        EXPECT_EQ(r->body.find("Amara"), std::string::npos) << path;
    }
    stranger.session = std::string(64, 'a');  // a made-up token signs nobody in
    EXPECT_EQ(stranger.Get("/teacher/classes")->status, 303);
}

TEST_F(TeacherPageTest, FormsWithoutTheirSessionsTokenChangeNothing) {
    Browser teacher(service), other(service);
    ASSERT_TRUE(teacher.SignIn(kTeacherEmail, kTeacherPassword));
    ASSERT_TRUE(other.SignIn("other@school.test", kTeacherPassword));
    const std::string ownToken = teacher.SessionCsrf();
    const std::string othersToken = other.SessionCsrf();
    ASSERT_FALSE(ownToken.empty());
    // If both sessions had the same token, the form with the other's token below would prove
    // nothing.
    ASSERT_NE(ownToken, othersToken);

    const std::string add = "/teacher/classes/" + std::to_string(school.robins) + "/pupils";
    const std::int64_t pupils = Count("SELECT COUNT(*) FROM pupils");
    // The own token with its last digit changed (a token that already ends in "0" gets a "1").
    const std::string altered = ownToken.substr(0, 63) + (ownToken.back() == '0' ? "1" : "0");
    // No token field, an empty one, the token of another signed-in session, and the right token
    // with one digit changed. Each must be refused with 403, and the count afterwards shows that
    // no pupil was added on the way.
    for (const std::string& form :
         std::vector<std::string>{"name=Eve", "name=Eve&csrf=", "name=Eve&csrf=" + othersToken,
                                  "name=Eve&csrf=" + altered}) {
        auto r = teacher.Post(add, form);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 403) << form;
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pupils"), pupils);

    // The same path and name with the right token go through, so the refusals above were due to
    // the token alone.
    auto r = teacher.Post(add, "name=Eve&csrf=" + ownToken);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 303);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pupils"), pupils + 1);
}

TEST_F(TeacherPageTest, NoOneSeesAClassOrPupilThatIsNotTheirs) {
    Save(school.amara, 3, "sh", 12, kWrongS);
    std::int64_t wrens = 0;
    // The fixture gives the other teacher's pupil but not the class, so the class id is read from
    // that pupil's row.
    service.db().Transact([&](server::Sql& sql) {
        wrens =
            sql.Query("SELECT class_id FROM pupils WHERE id = ?", {school.stranger}).at(0).Int(0);
    });
    struct Case {
        const char* who;
        const char* email;
        const char* password;
        std::string path;
    } cases[] = {
        {"teacher, other teacher's class", kTeacherEmail, kTeacherPassword,
         "/teacher/classes/" + std::to_string(wrens)},
        {"teacher, other teacher's pupil", kTeacherEmail, kTeacherPassword,
         "/teacher/pupils/" + std::to_string(school.stranger)},
        {"teacher, other teacher's CSV", kTeacherEmail, kTeacherPassword,
         "/teacher/classes/" + std::to_string(wrens) + "/results.csv"},
        {"parent, a pupil not theirs", kParentEmail, kParentPassword,
         "/teacher/pupils/" + std::to_string(school.amara)},
        {"parent, that pupil's wrong answers", kParentEmail, kParentPassword,
         "/teacher/pupils/" + std::to_string(school.amara) + "/wrong?phase=3&sound=sh"},
        {"parent, a class not theirs", kParentEmail, kParentPassword,
         "/teacher/classes/" + std::to_string(school.robins)},
    };
    for (const Case& c : cases) {
        // A new browser for each case, so no session of an earlier person is carried into the
        // next.
        Browser browser(service);
        ASSERT_TRUE(browser.SignIn(c.email, c.password)) << c.who;
        auto r = browser.Get(c.path);
        ASSERT_TRUE(r) << c.who;
        // A 404 does not confirm that the id exists, as a 403 would.
        EXPECT_EQ(r->status, 404) << c.who;
        // Names of pupils and classes, and the word that the list of wrong answers puts before a
        // chosen sound.
        for (const char* secret : {"Amara", "Sid", "Wrens", "Robins", "tapped"})
            EXPECT_EQ(r->body.find(secret), std::string::npos) << c.who << ": " << secret;
    }
    // Nor can a form reach them.
    Browser teacher(service);
    ASSERT_TRUE(teacher.SignIn(kTeacherEmail, kTeacherPassword));
    // The token is the teacher's own and valid, so what stops this form is whose pupil it is and
    // not the token check.
    auto r = teacher.Post("/teacher/pupils/" + std::to_string(school.stranger) + "/rename",
                          "name=Hacked&csrf=" + teacher.SessionCsrf());
    EXPECT_EQ(r->status, 404);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pupils WHERE name = 'Hacked'"), 0);
}

TEST_F(TeacherPageTest, SignInIsThrottledAndSaysSoPlainly) {
    Browser browser(service);
    // This visit also puts the login cookie into browser.login, which the token in the form has to
    // match.
    auto page = browser.Get("/teacher/login");
    // A login form whose token is not this browser's cookie is refused.
    browser.login.clear();
    auto r = browser.Post("/teacher/login", "csrf=" + Browser::Csrf(page->body) + "&email=" +
                                                std::string(kTeacherEmail) + "&password=x");
    EXPECT_EQ(r->status, 403);
    EXPECT_TRUE(browser.session.empty());

    // SignIn fetches a new login page each time, so these failures come from the wrong password
    // and not from a stale token.
    for (int i = 0; i < server::LoginThrottle::kMaxFailures; ++i) {
        EXPECT_FALSE(browser.SignIn(kTeacherEmail, "wrong"));
    }
    page = browser.Get("/teacher/login");
    // The credentials are right this time, in URL-encoded form, where %40 is the at sign and a
    // plus is a space. They must still be refused, because the limit has been reached. Post is
    // used in place of SignIn because the status and the text are needed, not just a yes or no.
    r = browser.Post("/teacher/login", "csrf=" + Browser::Csrf(page->body) +
                                           "&email=teacher%40school.test&password=correct+horse");
    EXPECT_EQ(r->status, 429);
    EXPECT_NE(r->body.find("Please wait 15 minutes"), std::string::npos);
    EXPECT_TRUE(browser.session.empty());
}

// Login CSRF: another site must not sign a browser in to an account of its choosing, even with
// that account's right password, unless the form's token is this browser's own login cookie.
TEST_F(TeacherPageTest, ASignInWithoutThisBrowsersOwnTokenIsRefusedWhateverThePassword) {
    const std::string credentials = "&email=" + server::teacher::UrlEncode(kTeacherEmail) +
                                    "&password=" + server::teacher::UrlEncode(kTeacherPassword);
    struct Case {
        const char* what;
        bool keepCookie;
        std::string form;
    };
    Browser probe(service);
    auto page = probe.Get("/teacher/login");
    const std::string pageToken = Browser::Csrf(page->body);
    const Case cases[] = {
        {"an empty token and no cookie", false, "csrf=" + credentials},
        {"no token field and no cookie", false, credentials.substr(1)},
        {"the page's token without its cookie", false, "csrf=" + pageToken + credentials},
        {"an empty token beside a cookie", true, "csrf=" + credentials},
    };
    for (const Case& c : cases) {
        Browser browser(service);
        browser.Get("/teacher/login");
        if (!c.keepCookie) browser.login.clear();
        auto r = browser.Post("/teacher/login", c.form);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, 403) << c.what;
        EXPECT_TRUE(browser.session.empty()) << c.what;
    }
    Browser own(service);
    EXPECT_TRUE(own.SignIn(kTeacherEmail, kTeacherPassword)) << "the browser's own form signs in";
}

TEST_F(TeacherPageTest, SessionCookieIsHttpOnlyStrictAndEndsWithSignOut) {
    Browser browser(service);
    auto page = browser.Get("/teacher/login");
    auto r =
        browser.Post("/teacher/login", "csrf=" + Browser::Csrf(page->body) +
                                           "&email=teacher%40school.test&password=correct+horse");
    ASSERT_EQ(r->status, 303);
    std::string cookie;
    // A reply can carry several Set-Cookie headers, so the session cookie is picked out by its
    // name. If it is missing, cookie stays empty and the checks for HttpOnly and SameSite fail.
    for (auto [it, end] = r->headers.equal_range("Set-Cookie"); it != end; ++it)
        if (it->second.rfind("velto_teacher=", 0) == 0) cookie = it->second;
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
    EXPECT_EQ(cookie.find("Secure"), std::string::npos) << "plain HTTP on loopback";
    // The harness speaks plain HTTP, so the form of the cookie with Secure is checked by building
    // one directly.
    EXPECT_NE(server::teacher::WebSessions::Cookie("velto_teacher", "t", true, 10).find("; Secure"),
              std::string::npos);
    EXPECT_NE(r->get_header_value("Content-Security-Policy").find("default-src 'none'"),
              std::string::npos);

    // Copied before signing out, because the reply to the logout may overwrite browser.session.
    const std::string token = browser.session;
    r = browser.Post("/teacher/logout", "csrf=" + browser.SessionCsrf());
    EXPECT_EQ(r->status, 303);
    browser.session = token;  // the old cookie, kept by a careless browser, is dead
    EXPECT_EQ(browser.Get("/teacher/classes")->status, 303);
    // There was one sign-in in this test, so an empty table means that signing out deletes the row
    // on the server and does not merely clear the cookie.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM web_sessions"), 0);
}

// A changed password keeps the browser that changed it and ends every other way in: the other
// browser's session and the devices enrolled with the old password.
TEST_F(TeacherPageTest, ChangingThePasswordOnThePageSignsOutOthersAndUnlinksDevices) {
    Browser teacher(service), elsewhere(service);
    ASSERT_TRUE(teacher.SignIn(kTeacherEmail, kTeacherPassword));
    ASSERT_TRUE(elsewhere.SignIn(kTeacherEmail, kTeacherPassword));
    auto form = teacher.Get("/teacher/password");
    ASSERT_EQ(form->status, 200);
    const std::string csrf = Browser::Csrf(form->body);
    ASSERT_FALSE(csrf.empty());
    const std::string fresh = "&new=" + server::teacher::UrlEncode("battery staple");

    struct Case {
        const char* what;
        std::string form;
        int status;
    };
    const Case refused[] = {
        {"another session's token",
         "csrf=" + elsewhere.SessionCsrf() + "&current=correct+horse" + fresh, 403},
        {"no token", "current=correct+horse" + fresh, 403},
        {"a wrong current password", "csrf=" + csrf + "&current=wrong" + fresh, 401},
        {"a short new password", "csrf=" + csrf + "&current=correct+horse&new=short", 400},
    };
    for (const Case& c : refused) {
        auto r = teacher.Post("/teacher/password", c.form);
        ASSERT_TRUE(r) << c.what;
        EXPECT_EQ(r->status, c.status) << c.what;
        EXPECT_EQ(elsewhere.Get("/teacher/classes")->status, 200) << c.what;
        EXPECT_EQ(Count("SELECT COUNT(*) FROM devices WHERE revoked_at IS NULL"), 1) << c.what;
    }

    auto r = teacher.Post("/teacher/password", "csrf=" + csrf + "&current=correct+horse" + fresh);
    ASSERT_EQ(r->status, 200);
    EXPECT_NE(r->body.find("1 device was unlinked"), std::string::npos) << r->body;
    EXPECT_EQ(teacher.Get("/teacher/classes")->status, 200) << "the changing browser stays in";
    EXPECT_EQ(elsewhere.Get("/teacher/classes")->status, 303);
    auto save =
        service.PostSigned(device, "/save-session", Record(school.amara, 3, "sh", 12, kRight));
    ASSERT_TRUE(save);
    EXPECT_EQ(save->body.find("\"ok\""), std::string::npos) << save->body;
    Browser later(service);
    EXPECT_FALSE(later.SignIn(kTeacherEmail, kTeacherPassword));
    EXPECT_TRUE(later.SignIn(kTeacherEmail, "battery staple"));
}

// Guessing the current password through the form is throttled as sign-in is, and shares its
// count, so a browser left signed in gives no more tries than the login page.
TEST_F(TeacherPageTest, TheCurrentPasswordIsThrottledAsSignInIs) {
    Browser teacher(service);
    ASSERT_TRUE(teacher.SignIn(kTeacherEmail, kTeacherPassword));
    const std::string csrf = teacher.SessionCsrf();
    for (int i = 0; i < server::LoginThrottle::kMaxFailures; ++i)
        EXPECT_EQ(
            teacher.Post("/teacher/password", "csrf=" + csrf + "&current=wrong&new=longenough")
                ->status,
            401);
    auto r =
        teacher.Post("/teacher/password", "csrf=" + csrf + "&current=correct+horse&new=longenough");
    EXPECT_EQ(r->status, 429);
    EXPECT_NE(r->body.find("Please wait 15 minutes"), std::string::npos);
    Browser other(service);
    EXPECT_FALSE(other.SignIn(kTeacherEmail, kTeacherPassword));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM devices WHERE revoked_at IS NULL"), 1);
}

TEST_F(TeacherPageTest, ARemovedPupilLeavesTheGameButKeepsResultsUntilASecondConfirmation) {
    Save(school.amara, 3, "sh", 12, kRight);
    Browser teacher(service);
    ASSERT_TRUE(teacher.SignIn(kTeacherEmail, kTeacherPassword));
    const std::string pupil = "/teacher/pupils/" + std::to_string(school.amara);
    // One token serves for the three forms below: it belongs to the session and is not used up by
    // a post.
    const std::string csrf = teacher.SessionCsrf();

    // Deleting comes before removing here, to show that the order is enforced: 409 while the pupil
    // is still in the class, 303 once the pupil has been removed.
    EXPECT_EQ(teacher.Post(pupil + "/delete", "csrf=" + csrf)->status, 409)
        << "results of a pupil still in the class are never deleted";
    EXPECT_NE(teacher.Get(pupil + "/remove")->body.find("saved results are kept"),
              std::string::npos);
    EXPECT_EQ(teacher.Post(pupil + "/remove", "csrf=" + csrf)->status, 303);

    std::vector<server::ClassInfo> classes;
    // Asks the store for the teacher's classes directly, without going through a page.
    service.db().Transact(
        [&](server::Sql& sql) { classes = server::ClassesOfTeacher(sql, school.teacherId); });
    for (auto& c : classes)
        for (auto& p : c.pupils)
            EXPECT_NE(p.id, school.amara) << "the game no longer offers a removed pupil";
    // Posted without Save, since Save asserts that the record is accepted. The count below stays
    // at 1, the sequence saved at the start, so the refused one left no row.
    auto refused =
        service.PostSigned(device, "/save-session", Record(school.amara, 3, "sh", 5, kRight));
    EXPECT_NE(refused->body.find("unknown-pupil"), std::string::npos);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sessions"), 1);
    auto classPage = teacher.Get("/teacher/classes/" + std::to_string(school.robins));
    EXPECT_NE(classPage->body.find("Removed, results kept"), std::string::npos);

    EXPECT_NE(teacher.Get(pupil + "/delete")->body.find("cannot be undone"), std::string::npos);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sessions"), 1) << "asking is not deleting";
    EXPECT_EQ(teacher.Post(pupil + "/delete", "csrf=" + csrf)->status, 303);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sessions"), 0);
    // The attempts must go together with their sequence, or rows would stay behind that belong to
    // no one.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM session_attempts"), 0);
}

TEST_F(TeacherPageTest, PagesAndTheCsvWriteNamesAsTextNeverAsMarkupOrFormulas) {
    Browser teacher(service);
    ASSERT_TRUE(teacher.SignIn(kTeacherEmail, kTeacherPassword));
    const std::string add = "/teacher/classes/" + std::to_string(school.owls) + "/pupils";
    ASSERT_EQ(
        teacher.Post(add, "name=%3Cscript%3Ealert(1)%3C%2Fscript%3E&csrf=" + teacher.SessionCsrf())
            ->status,
        303);
    ASSERT_EQ(
        teacher.Post(add, "name=%3DHYPERLINK(%22x%22)%2C1&csrf=" + teacher.SessionCsrf())->status,
        303);
    std::int64_t scripted = 0, formula = 0;
    service.db().Transact([&](server::Sql& sql) {
        scripted = sql.Query("SELECT id FROM pupils WHERE name LIKE '<script>%'").at(0).Int(0);
        formula = sql.Query("SELECT id FROM pupils WHERE name LIKE '=HYPER%'").at(0).Int(0);
    });
    Save(scripted, 2, "s", 10, kRight);
    Save(formula, 2, "s", 10, kRight);

    auto page = teacher.Get("/teacher/classes/" + std::to_string(school.owls));
    EXPECT_EQ(page->body.find("<script>alert"), std::string::npos);
    EXPECT_NE(page->body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);

    auto csv = teacher.Get("/teacher/classes/" + std::to_string(school.owls) + "/results.csv");
    ASSERT_EQ(csv->status, 200);
    EXPECT_EQ(csv->get_header_value("Content-Type"), "text/csv; charset=utf-8");
    EXPECT_NE(csv->body.find("\"'=HYPERLINK(\"\"x\"\"),1\",2,s,got,1,1,1,2027-01-15"),
              std::string::npos)
        << csv->body;
    // A byte order mark first, so a spreadsheet reads the names as UTF-8.
    EXPECT_EQ(csv->body.rfind(
                  "\xEF\xBB\xBFpupil,phase,sound,level,right,answers,sequences,last played\r\n", 0),
              0u);
}

TEST_F(TeacherPageTest, AWrongSquareListsWhatTheChildChoseThere) {
    Save(school.amara, 3, "sh", 1, std::string(kWrongS) + "," + kWrongS + "," + kRight);
    Save(school.amara, 3, "sh", 12,
         std::string(kRight) + R"(,{"success":false,"meta":{"sound":"ch"}})");
    Browser teacher(service);
    ASSERT_TRUE(teacher.SignIn(kTeacherEmail, kTeacherPassword));
    auto r = teacher.Get("/teacher/pupils/" + std::to_string(school.amara) +
                         "/wrong?phase=3&sound=sh&fragment=1");
    ASSERT_EQ(r->status, 200);
    EXPECT_NE(r->body.find("2 of 5 right, 2 sequences, 1 won"), std::string::npos) << r->body;
    const auto s = r->body.find("<td>tapped s</td><td>2</td>");
    const auto ch = r->body.find("<td>tapped ch</td><td>1</td>");
    ASSERT_NE(s, std::string::npos) << r->body;
    ASSERT_NE(ch, std::string::npos) << r->body;
    EXPECT_LT(s, ch) << "the most frequent mistake first";
    EXPECT_EQ(r->body.find("<html"), std::string::npos) << "a fragment, for the page's script";
}

TEST_F(TeacherPageTest, ThisWeekCountsOnlyTheSequencesSinceMondayAndTheTermFromItsStart) {
    // 1'800'000'000 is Friday 15 January 2027, 08:00 UTC.
    service.now = 1'800'000'000 - 20 * server::teacher::kDay;  // Saturday 26 December
    Save(school.amara, 3, "sh", 1, std::string(kWrongS) + "," + kWrongS);
    service.now = 1'800'000'000 - 6 * server::teacher::kDay;  // Saturday 9 January
    Save(school.amara, 3, "sh", 1, kWrongS);
    service.now = 1'800'000'000;
    Save(school.amara, 3, "sh", 12, kRight);
    Browser teacher(service);
    ASSERT_TRUE(teacher.SignIn(kTeacherEmail, kTeacherPassword));
    const std::string cell =
        "/teacher/pupils/" + std::to_string(school.amara) + "/wrong?phase=3&sound=sh&fragment=1";
    EXPECT_NE(teacher.Get(cell)->body.find("1 of 4 right, 3 sequences"), std::string::npos);
    EXPECT_NE(teacher.Get(cell + "&when=week")->body.find("got it: 1 of 1 right, 1 sequence"),
              std::string::npos);
    // Without a term start, "this term" is all time.
    EXPECT_NE(teacher.Get(cell + "&when=term")->body.find("1 of 4 right"), std::string::npos);

    const std::string csrf = teacher.SessionCsrf();
    struct Case {
        std::string form;
        int status;
        std::string location;
    } cases[] = {
        {"start=2027-01-04&back=%2Fteacher%2Fclasses%2F" + std::to_string(school.robins), 303,
         "/teacher/classes/" + std::to_string(school.robins) + "?when=term"},
        // Never sent to another site, nor to a page with a query of the form's choosing.
        {"start=2027-01-04&back=https%3A%2F%2Fevil.test%2F", 303, "/teacher/classes?when=term"},
        {"start=2027-01-04&back=%2F%2Fevil.test", 303, "/teacher/classes?when=term"},
        {"start=2027-02-30", 400, ""},
        {"start=2027-01-16", 400, ""},  // tomorrow
        {"start=", 400, ""},
    };
    for (const Case& c : cases) {
        auto r = teacher.Post("/teacher/term", c.form + "&csrf=" + csrf);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << c.form;
        EXPECT_EQ(r->get_header_value("Location"), c.location) << c.form;
    }
    EXPECT_EQ(teacher.Post("/teacher/term", "start=2027-01-01")->status, 403) << "no token";
    // The term from Monday 4 January holds the two newer sequences.
    EXPECT_NE(teacher.Get(cell + "&when=term")->body.find("1 of 2 right, 2 sequences"),
              std::string::npos);
    auto page = teacher.Get("/teacher/classes/" + std::to_string(school.robins) + "?when=term");
    EXPECT_NE(page->body.find("Showing this term (since Mon 4 Jan 2027)."), std::string::npos);
    EXPECT_NE(page->body.find("aria-current=\"page\">This term"), std::string::npos);
}

TEST_F(TeacherPageTest, TheServicesAddressLeadsToTheTeachersPagesWhichHaveAnIcon) {
    Browser stranger(service);
    auto r = stranger.Get("/");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 303);
    EXPECT_EQ(r->get_header_value("Location"), "/teacher");
    for (const char* path : {"/favicon.ico", "/teacher/static/favicon.svg"}) {
        auto icon = stranger.Get(path);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->status, 200) << path;
        EXPECT_EQ(icon->get_header_value("Content-Type"), "image/svg+xml") << path;
        EXPECT_EQ(icon->body.rfind("<svg", 0), 0u) << path;
    }
    EXPECT_NE(stranger.Get("/teacher/login")->body.find("rel=\"icon\""), std::string::npos);
}

TEST(TeacherMasteryTest, AWrongAnswerReadsAsTheWordWhatWasAskedAndWhatTheChildChose) {
    struct Case {
        const char* game;
        const char* sound;
        const char* meta;
        const char* title;
        const char* word;
        const char* asked;
        const char* chosen;
    } cases[] = {
        {"FindTheSound", "ch-tch", R"({"sound":"sh"})", "Find the sound", "",
         "the spellings of ch tch", "tapped sh"},
        {"Hangman", "ai", R"({"pressed":"ee","word":"rain","asked":"ai"})", "Hangman", "rain",
         "ai in the gap", "ee"},
        {"HowLettersWork", "sh", R"({"word":"ship","asked":"sh","chosen":"hi"})",
         "How letters work", "ship", "the tile sh on its letters", "put it on hi"},
        {"AlienWords", "ai", R"({"word":"vaip","alien":"true","chosen":"book"})", "Alien words",
         "vaip", "a made-up word: feed it to the alien", "put it in the book"},
        {"AlienWords", "ai", R"({"word":"rain","alien":"false","chosen":"alien"})", "Alien words",
         "rain", "a real word: put it in the book", "fed it to the alien"},
        {"SoundButton", "sh", R"({"Letters":"s","word":"ship","button":"-"})", "Sound buttoning",
         "ship", "the sounds of ship", "buttoned s with a line"},
        {"MatchingPictures", "sh", R"({"picture":"ship","word":"shop"})", "Matching pictures",
         "ship", "the word for the picture of ship", "shop"},
        {"PictureMatching", "sh", R"({"picture":"fish","word":"dish"})", "Picture matching", "fish",
         "the word for the picture of fish", "dish"},
        {"TrickyWords", "tricky", R"({"word":"said","chosen":"sad"})", "Tricky words", "said",
         "the written word said", "tapped sad"},
        // A game the pages do not know yet is read by the keys every game may use.
        {"SpellingBee", "the", R"({"word":"the","asked":"the","chosen":"teh"})", "SpellingBee",
         "the", "the", "teh"},
        // Records from before the games kept the word still read, with what they have.
        {"HowLettersWork", "sh", "{}", "How letters work", "", "the tiles of sh", "(not recorded)"},
        {"SoundButton", "sh", R"({"Letters":"s"})", "Sound buttoning", "", "the sounds of the word",
         "buttoned s"},
        // A key no one knows yet is shown, not dropped; broken JSON is no answer at all.
        {"Hangman", "ai", R"({"pressed":"ee","hint":"rain"})", "Hangman", "", "ai in the gap",
         "ee; hint rain"},
        {"FindTheSound", "a", "not json", "Find the sound", "", "the spellings of a",
         "(not recorded)"},
    };
    for (const Case& c : cases) {
        auto w = server::teacher::DescribeWrong(c.game, c.sound, c.meta);
        EXPECT_EQ(w.game, c.title) << c.game << " " << c.meta;
        EXPECT_EQ(w.word, c.word) << c.game << " " << c.meta;
        EXPECT_EQ(w.asked, c.asked) << c.game << " " << c.meta;
        EXPECT_EQ(w.chosen, c.chosen) << c.game << " " << c.meta;
    }
}

TEST(TeacherMasteryTest, GroupsNameWhoHasNotYetGotASoundFewestRightFirst) {
    auto cell = [](std::int64_t right, std::int64_t attempts) {
        Cell c;
        c.right = right;
        c.attempts = attempts;
        c.sequences = 1;
        return c;
    };
    std::map<std::int64_t, MasteryMap> pupils;
    pupils[1] = {{{2, "s"}, cell(5, 10)}, {{2, "a"}, cell(1, 10)}, {{3, "sh"}, cell(1, 10)}};
    pupils[2] = {{{2, "s"}, cell(2, 10)}, {{2, "a"}, cell(9, 10)}};
    pupils[3] = {{{2, "s"}, cell(9, 10)}, {{2, "a"}, cell(3, 10)}, {{3, "s"}, cell(0, 4)}};
    pupils[4] = {};
    auto s = server::teacher::NotYetGot(pupils, 2, "s");
    ASSERT_EQ(s.size(), 2u) << "9 of 10 is got";
    EXPECT_EQ(s[0].first, 2);
    EXPECT_EQ(s[1].first, 1);
    EXPECT_TRUE(server::teacher::NotYetGot(pupils, 1, "s").empty()) << "phases stay apart";

    auto most = server::teacher::MostNotYetGot(pupils, 2);
    ASSERT_EQ(most.size(), 2u);
    EXPECT_EQ(most[0].pupil, 1);
    EXPECT_EQ(most[0].notYet, 3);
    EXPECT_EQ(most[1].pupil, 3);
    EXPECT_EQ(most[1].played, 3);
}

TEST(TeacherDatesTest, DaysReadAsATeacherWritesThemAndWeeksStartOnMonday) {
    using namespace server::teacher;
    const std::int64_t friday = 1'800'000'000;  // Friday 15 January 2027, 08:00 UTC
    EXPECT_EQ(IsoDate(friday), "2027-01-15");
    EXPECT_EQ(WeekStart(friday), *ParseIsoDate("2027-01-11"));
    EXPECT_EQ(WeekStart(*ParseIsoDate("2027-01-11")), *ParseIsoDate("2027-01-11"));
    EXPECT_EQ(WeekStart(*ParseIsoDate("2027-01-10") + 86399), *ParseIsoDate("2027-01-04"));
    struct Case {
        std::int64_t at;
        const char* text;
    } days[] = {{friday - 7 * 3600, "today"},
                {friday - 9 * 3600, "yesterday"},
                {friday - 6 * kDay, "6 days ago"},
                {friday - 7 * kDay, "8 Jan"},
                {friday - 20 * kDay, "26 Dec 2026"}};
    for (const Case& c : days)
        EXPECT_EQ(DayText(c.at, friday), c.text) << c.at;
    for (const char* bad :
         {"", "2027-1-4", "2027-02-29", "2027-13-01", "04/01/2027", "2027-01-04x", "1999-12-31"})
        EXPECT_FALSE(ParseIsoDate(bad)) << bad;
    EXPECT_TRUE(ParseIsoDate("2028-02-29"));
}

TEST(TeacherMasteryTest, SoundsMostChildrenHaveNotYetGotComeFirst) {
    auto cell = [](std::int64_t right, std::int64_t attempts) {
        Cell c;
        c.right = right;
        c.attempts = attempts;
        c.sequences = 1;
        return c;
    };
    std::map<std::int64_t, MasteryMap> pupils;
    // One child has not yet got sh and one has not yet got s, but pupil 3 has never played sh.
    // That makes one child in two against one in three, and 11 of 20 right against 14 of 20, so sh
    // comes before s.
    pupils[1] = {{{2, "s"}, cell(9, 10)}, {{2, "a"}, cell(3, 10)}, {{3, "sh"}, cell(2, 10)}};
    pupils[2] = {{{2, "s"}, cell(4, 5)}, {{2, "a"}, cell(1, 10)}, {{3, "sh"}, cell(9, 10)}};
    pupils[3] = {{{2, "s"}, cell(1, 5)}, {{2, "a"}, cell(5, 10)}};
    auto next = server::teacher::WhatToTeachNext(pupils);
    ASSERT_EQ(next.size(), 3u);
    // a: 3 of 3 not got; s: 1 of 3 (8/10 and 4/5 are secure); sh: 1 of 2, fewer right.
    EXPECT_EQ(next[0].sound, "a");
    EXPECT_EQ(next[0].notYet, 3);
    EXPECT_EQ(next[1].sound, "sh");
    EXPECT_EQ(next[2].sound, "s");
    EXPECT_EQ(next[2].notYet, 1);
    EXPECT_EQ(next[2].played, 3);

    // The border is a share of 0.8, itself included: 4 of 5 and 8 of 10 are secure, 7 of 9 (about
    // 0.78) is not. No attempts at all is not secure, and a single right answer already is.
    struct Case {
        std::int64_t right, attempts;
        bool secure;
    } cases[] = {{0, 0, false}, {4, 5, true}, {7, 9, false}, {8, 10, true}, {1, 1, true}};
    for (const Case& c : cases)
        EXPECT_EQ(cell(c.right, c.attempts).Secure(), c.secure) << c.right << "/" << c.attempts;
}

TEST(TeacherHtmlTest, TextIsEscapedForPagesAndCells) {
    // The ampersand in the input becomes one &amp;, and those of the new entities are not escaped
    // again.
    EXPECT_EQ(server::teacher::Escape(R"(<a href="x">'&'</a>)"),
              "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
    // A comma or a quote puts the cell in quotes, with inner quotes doubled. A leading =, +, - or
    // @ gets an apostrophe, so that a spreadsheet reads the cell as text and not as a formula.
    struct Case {
        const char* in;
        const char* out;
    } cells[] = {{"Ada", "Ada"},    {"a,b", "\"a,b\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""},
                 {"=1+1", "'=1+1"}, {"+44", "'+44"},    {"-2", "'-2"},
                 {"@x", "'@x"}};
    for (const Case& c : cells)
        EXPECT_EQ(server::teacher::CsvCell(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace velto::test

// The teacher's pages over real loopback HTTP: who may see what, the forms' tokens, sign-in and
// its throttle, removing a pupil in two steps, and what the maps and the CSV say.
#include <gtest/gtest.h>

#include "server/store/Classes.h"
#include "server/teacher/Html.h"
#include "server/teacher/Mastery.h"
#include "server/teacher/WebSessions.h"
#include "tests/server/teacher/TeacherHarness.h"

namespace velto::test {
namespace {

using server::teacher::Cell;
using server::teacher::MasteryMap;

std::string Record(std::int64_t pupil, int phase, const std::string& sound, int xp,
                   const std::string& attempts) {
    return R"({"xp":)" + std::to_string(xp) + R"(,"percentComplete":)" + std::to_string(xp / 15.0) +
           R"(,"phase":)" + std::to_string(phase) + R"(,"sound":")" + sound + R"(","playerId":")" +
           std::to_string(pupil) + R"(","games":[{"name":"FindTheSound","sound":")" + sound +
           R"(","words":[],"attempts":[)" + attempts + "]}]}";
}
constexpr const char* kRight = R"({"success":true,"meta":{"sound":"sh"}})";
constexpr const char* kWrongS = R"({"success":false,"meta":{"sound":"s"}})";

class TeacherPageTest : public testing::Test {
  protected:
    RunningService service{WithTeacherPages()};
    SchoolFixture school = SeedSchool(service.db());
    TestDevice device = service.Enrol(school.teacherId);

    void Save(std::int64_t pupil, int phase, const std::string& sound, int xp,
              const std::string& attempts) {
        auto r =
            service.PostSigned(device, "/save-session", Record(pupil, phase, sound, xp, attempts));
        ASSERT_TRUE(r);
        ASSERT_NE(r->body.find("\"ok\""), std::string::npos) << r->body;
    }
    std::int64_t Count(const std::string& sql) {
        std::int64_t n = 0;
        service.db().Transact([&](server::Sql& s) { n = s.Query(sql).at(0).Int(0); });
        return n;
    }
};

TEST_F(TeacherPageTest, WithoutASessionEveryPageSendsToSignInAndShowsNothing) {
    Save(school.amara, 3, "sh", 12, kRight);
    Browser stranger(service);
    for (const std::string& path : std::vector<std::string>{
             "/teacher/classes", "/teacher/classes/" + std::to_string(school.robins),
             "/teacher/pupils/" + std::to_string(school.amara),
             "/teacher/pupils/" + std::to_string(school.amara) + "/wrong?phase=3&sound=sh",
             "/teacher/classes/" + std::to_string(school.robins) + "/results.csv"}) {
        auto r = stranger.Get(path);
        ASSERT_TRUE(r) << path;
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
    ASSERT_NE(ownToken, othersToken);

    const std::string add = "/teacher/classes/" + std::to_string(school.robins) + "/pupils";
    const std::int64_t pupils = Count("SELECT COUNT(*) FROM pupils");
    // The own token with its last digit changed (a token that already ends in "0" gets a "1").
    const std::string altered = ownToken.substr(0, 63) + (ownToken.back() == '0' ? "1" : "0");
    for (const std::string& form :
         std::vector<std::string>{"name=Eve", "name=Eve&csrf=", "name=Eve&csrf=" + othersToken,
                                  "name=Eve&csrf=" + altered}) {
        auto r = teacher.Post(add, form);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 403) << form;
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pupils"), pupils);

    auto r = teacher.Post(add, "name=Eve&csrf=" + ownToken);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 303);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pupils"), pupils + 1);
}

TEST_F(TeacherPageTest, NoOneSeesAClassOrPupilThatIsNotTheirs) {
    Save(school.amara, 3, "sh", 12, kWrongS);
    std::int64_t wrens = 0;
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
        Browser browser(service);
        ASSERT_TRUE(browser.SignIn(c.email, c.password)) << c.who;
        auto r = browser.Get(c.path);
        ASSERT_TRUE(r) << c.who;
        EXPECT_EQ(r->status, 404) << c.who;
        for (const char* secret : {"Amara", "Sid", "Wrens", "Robins", "tapped"})
            EXPECT_EQ(r->body.find(secret), std::string::npos) << c.who << ": " << secret;
    }
    // Nor can a form reach them.
    Browser teacher(service);
    ASSERT_TRUE(teacher.SignIn(kTeacherEmail, kTeacherPassword));
    auto r = teacher.Post("/teacher/pupils/" + std::to_string(school.stranger) + "/rename",
                          "name=Hacked&csrf=" + teacher.SessionCsrf());
    EXPECT_EQ(r->status, 404);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pupils WHERE name = 'Hacked'"), 0);
}

TEST_F(TeacherPageTest, SignInIsThrottledAndSaysSoPlainly) {
    Browser browser(service);
    auto page = browser.Get("/teacher/login");
    // A login form whose token is not this browser's cookie is refused.
    browser.login.clear();
    auto r = browser.Post("/teacher/login", "csrf=" + Browser::Csrf(page->body) + "&email=" +
                                                std::string(kTeacherEmail) + "&password=x");
    EXPECT_EQ(r->status, 403);
    EXPECT_TRUE(browser.session.empty());

    for (int i = 0; i < server::LoginThrottle::kMaxFailures; ++i) {
        EXPECT_FALSE(browser.SignIn(kTeacherEmail, "wrong"));
    }
    page = browser.Get("/teacher/login");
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
    for (auto [it, end] = r->headers.equal_range("Set-Cookie"); it != end; ++it)
        if (it->second.rfind("velto_teacher=", 0) == 0) cookie = it->second;
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
    EXPECT_EQ(cookie.find("Secure"), std::string::npos) << "plain HTTP on loopback";
    EXPECT_NE(server::teacher::WebSessions::Cookie("velto_teacher", "t", true, 10).find("; Secure"),
              std::string::npos);
    EXPECT_NE(r->get_header_value("Content-Security-Policy").find("default-src 'none'"),
              std::string::npos);

    const std::string token = browser.session;
    r = browser.Post("/teacher/logout", "csrf=" + browser.SessionCsrf());
    EXPECT_EQ(r->status, 303);
    browser.session = token;  // the old cookie, kept by a careless browser, is dead
    EXPECT_EQ(browser.Get("/teacher/classes")->status, 303);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM web_sessions"), 0);
}

TEST_F(TeacherPageTest, ARemovedPupilLeavesTheGameButKeepsResultsUntilASecondConfirmation) {
    Save(school.amara, 3, "sh", 12, kRight);
    Browser teacher(service);
    ASSERT_TRUE(teacher.SignIn(kTeacherEmail, kTeacherPassword));
    const std::string pupil = "/teacher/pupils/" + std::to_string(school.amara);
    const std::string csrf = teacher.SessionCsrf();

    EXPECT_EQ(teacher.Post(pupil + "/delete", "csrf=" + csrf)->status, 409)
        << "results of a pupil still in the class are never deleted";
    EXPECT_NE(teacher.Get(pupil + "/remove")->body.find("saved results are kept"),
              std::string::npos);
    EXPECT_EQ(teacher.Post(pupil + "/remove", "csrf=" + csrf)->status, 303);

    std::vector<server::ClassInfo> classes;
    service.db().Transact(
        [&](server::Sql& sql) { classes = server::ClassesOfTeacher(sql, school.teacherId); });
    for (auto& c : classes)
        for (auto& p : c.pupils)
            EXPECT_NE(p.id, school.amara) << "the game no longer offers a removed pupil";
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
    EXPECT_NE(csv->body.find("\"'=HYPERLINK(\"\"x\"\"),1\",2,s,1,1,1.00,1,1"), std::string::npos)
        << csv->body;
    EXPECT_EQ(csv->body.rfind("pupil,phase,sound,right,attempts,share,sequences,won", 0), 0u);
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
    const auto s = r->body.find("tapped s");
    const auto ch = r->body.find("tapped ch");
    ASSERT_NE(s, std::string::npos);
    ASSERT_NE(ch, std::string::npos);
    EXPECT_LT(s, ch) << "the most frequent mistake first";
    EXPECT_NE(r->body.find("×2"), std::string::npos);
    EXPECT_EQ(r->body.find("<html"), std::string::npos) << "a fragment, for the page's script";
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

    struct Case {
        std::int64_t right, attempts;
        bool secure;
    } cases[] = {{0, 0, false}, {4, 5, true}, {7, 9, false}, {8, 10, true}, {1, 1, true}};
    for (const Case& c : cases)
        EXPECT_EQ(cell(c.right, c.attempts).Secure(), c.secure) << c.right << "/" << c.attempts;
}

TEST(TeacherHtmlTest, TextIsEscapedForPagesAndCells) {
    EXPECT_EQ(server::teacher::Escape(R"(<a href="x">'&'</a>)"),
              "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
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

// Every endpoint given input it must refuse answers with a JSON error and changes nothing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "harness/ServiceHarness.h"

namespace velto::test {
namespace {

// One request and the refusal it must get. Cases() builds the rows, and the first test sends each
// in turn to the same service.
struct BadCase {
    const char* what;
    const char* path;
    std::string body;
    // Chooses the route as well: signed rows go out as JSON with the device's headers, unsigned
    // ones as a URL-encoded form.
    bool sign;
    // Put in after signing, replacing any header of the same name, so a row can spoil one header
    // of an otherwise properly signed request.
    httplib::Headers extra;
    // The "code" of the refusal.
    const char* code;
};

// A record the service accepts, as the last step of the first test shows. Rows built from it
// change one thing, so the refusal can only come from that change. The player id is a string here,
// though the pupil's id is a number.
std::string ValidRecord(const std::string& playerId) {
    nlohmann::json record = {
        {"xp", 5},      {"percentComplete", 0.3333333}, {"phase", 2},
        {"sound", "s"}, {"playerId", playerId},         {"games", nlohmann::json::array()}};
    return record.dump();
}

// Replaces the member if the record has it and adds it otherwise.
std::string WithMember(const std::string& playerId, const std::string& key, nlohmann::json value) {
    nlohmann::json record = nlohmann::json::parse(ValidRecord(playerId));
    record[key] = std::move(value);
    return record.dump();
}

// The quote would end a string literal if this were pasted into a statement, and the rest would
// run as SQL. It is used as a header, as an id and as plain text.
const std::string kSly = "1' OR '1'='1'; DROP TABLE sessions; --";

std::vector<BadCase> Cases(const SchoolFixture& s) {
    const std::string amara = std::to_string(s.amara);
    // One byte over the limit, the smallest body that must be refused for its size.
    const std::string huge(server::kMaxBodyBytes + 1, '{');
    // Ends in "device=" so that each row can append its own value; "ab&device=cd" gives the field
    // twice.
    const std::string form = "loginMethod=true&email=teacher%40school.test&password=x&device=";
    std::vector<BadCase> cases = {
        {"empty enrolment", "/devices/enroll-device", "", false, {}, "bad-request"},
        {"huge enrolment", "/devices/enroll-device", huge, false, {}, "too-large"},
        {"broken form", "/devices/enroll-device", "email=%zz&password=%", false, {}, "bad-request"},
        {"json, not a form",
         "/devices/register-app-parent",
         R"({"email":"a@b.c"})",
         false,
         {},
         "bad-request"},
        {"field twice", "/devices/enroll-device", form + "ab&device=cd", false, {}, "bad-request"},
        {"sly device",
         "/devices/enroll-device",
         form + "x%27%3B%20DROP%20TABLE%20devices%3B--",
         false,
         {},
         "bad-request"},
        {"sly email",
         "/devices/enroll-device",
         "loginMethod=true&email=%27%20OR%201%3D1%20--&password=%27%20OR%20%271&device=ab12",
         false,
         {},
         "wrong-login"},
        {"sly registration",
         "/devices/register-app-parent",
         "loginMethod=true&email=x%27--%40y.z%27&password=short&device=ab12",
         false,
         {},
         "registration"},
    };
    // The six refusals that the signed endpoints have in common, tried on each of the four, which
    // makes 24 rows.
    for (const char* path :
         {"/classes/classes", "/students/phases", "/save-session", "/self-revoke-device"}) {
        cases.push_back({"empty", path, "", true, {}, "bad-request"});
        cases.push_back({"huge", path, huge, true, {}, "too-large"});
        cases.push_back({"broken json", path, "{\"id\": [1, 2", true, {}, "bad-request"});
        cases.push_back({"bare string", path, "\"hello\"", true, {}, "bad-request"});
        // The body is well-formed JSON in this row and the next, so it is the header that gets
        // refused: a foreign installation as an unknown device, a nonce swapped after signing as a
        // bad signature.
        cases.push_back({"sly installation",
                         path,
                         "{}",
                         true,
                         {{"PUBLIC-AUTHORIZATION", kSly}},
                         "unknown-device"});
        cases.push_back(
            {"sly nonce", path, "{}", true, {{"X-Authorization-Nonce", kSly}}, "bad-signature"});
    }
    // An id of the wrong type or no id is a malformed request, while a string that matches no
    // pupil gets its own code, "unknown-pupil".
    cases.push_back({"number id", "/students/phases", R"({"id":17})", true, {}, "bad-request"});
    cases.push_back({"no id", "/students/phases", R"({})", true, {}, "bad-request"});
    cases.push_back({"sly id",
                     "/students/phases",
                     nlohmann::json{{"id", kSly}}.dump(),
                     true,
                     {},
                     "unknown-pupil"});
    cases.push_back({"classes array", "/classes/classes", "[]", true, {}, "bad-request"});
    cases.push_back(
        {"xp as text", "/save-session", WithMember(amara, "xp", "5"), true, {}, "bad-request"});
    cases.push_back(
        {"xp too big", "/save-session", WithMember(amara, "xp", 16), true, {}, "bad-request"});
    cases.push_back({"phase as float",
                     "/save-session",
                     WithMember(amara, "phase", 2.5),
                     true,
                     {},
                     "bad-request"});
    // nlohmann reads {{"a", 1}} as the object {"a": 1}, because the inner list is a pair that
    // starts with a string. The valid record has an array here.
    cases.push_back({"games object",
                     "/save-session",
                     WithMember(amara, "games", {{"a", 1}}),
                     true,
                     {},
                     "bad-request"});
    // The outermost braces make an array holding one game, and those after "attempts" an array
    // holding one attempt. That attempt has a "meta" but no "success"; the next row has both, with
    // a number as a meta value.
    cases.push_back({"attempt without success",
                     "/save-session",
                     WithMember(amara, "games",
                                {{{"name", "Hangman"},
                                  {"sound", "s"},
                                  {"words", nlohmann::json::array()},
                                  {"attempts", {{{"meta", nlohmann::json::object()}}}}}}),
                     true,
                     {},
                     "bad-request"});
    cases.push_back({"meta with a number",
                     "/save-session",
                     WithMember(amara, "games",
                                {{{"name", "Hangman"},
                                  {"sound", "s"},
                                  {"words", nlohmann::json::array()},
                                  {"attempts", {{{"success", true}, {"meta", {{"n", 1}}}}}}}}),
                     true,
                     {},
                     "bad-request"});
    // A number is refused for its type. The row after it sends a string, which passes that check
    // and fails only because no pupil has that id.
    cases.push_back({"player id as number",
                     "/save-session",
                     WithMember(amara, "playerId", 3),
                     true,
                     {},
                     "bad-request"});
    cases.push_back(
        {"sly player id", "/save-session", ValidRecord(kSly), true, {}, "unknown-pupil"});
    // The length is passed because a std::string made from the bare literal would stop at the NUL
    // and hold just "s".
    cases.push_back({"NUL in the sound",
                     "/save-session",
                     WithMember(amara, "sound", std::string("s\0h", 3)),
                     true,
                     {},
                     "bad-request"});
    // The record itself is valid, so the refusal has to come from the space and tab in the key.
    cases.push_back({"sly idempotency key",
                     "/save-session",
                     ValidRecord(amara),
                     true,
                     {{"Idempotency-Key", "a b\tc"}},
                     "bad-request"});
    return cases;
}

// All rows share one service and one enrolled device, so the table counts are taken afresh around
// each request. A row that left something behind is then caught under its own name instead of
// upsetting a later one.
TEST(BadInputTest, EveryEndpointAnswersAJsonErrorAndChangesNothing) {
    RunningService service;
    SchoolFixture school = SeedSchool(service.db());
    TestDevice device = service.Enrol(school.teacherId);
    for (const BadCase& c : Cases(school)) {
        SCOPED_TRACE(std::string(c.path) + ": " + c.what);
        const std::string before = TableCounts(service.db());
        httplib::Headers headers;
        if (c.sign) headers = device.Sign(c.body);
        for (auto& [name, value] : c.extra) {
            // httplib keeps headers in a multimap, so emplace alone would send the new value next
            // to the signed one instead of in its place.
            headers.erase(name);
            headers.emplace(name, value);
        }
        int status = 0;
        std::string text;
        if (c.body.size() > server::kMaxBodyBytes) {
            // Refused on its length alone, before a byte of the body is read.
            std::string raw = service.PostAnnouncing(c.path, c.body.size(), headers);
            // "HTTP/1.1 " is nine characters long, so in "HTTP/1.1 413 ..." the status is the
            // three characters from index 9. The body starts after the blank line, four characters
            // past the start of "\r\n\r\n".
            ASSERT_EQ(raw.rfind("HTTP/1.1 ", 0), 0u) << raw;
            status = std::stoi(raw.substr(9, 3));
            text = raw.substr(raw.find("\r\n\r\n") + 4);
        } else {
            auto result = c.sign ? service.PostJson(c.path, c.body, headers)
                                 : service.Client().Post(c.path, headers, c.body,
                                                         "application/x-www-form-urlencoded");
            ASSERT_TRUE(result) << httplib::to_string(result.error());
            status = result->status;
            text = result->body;
        }
        // With exceptions turned off, a reply that isn't JSON gives a discarded value. The check
        // below then fails and prints the text, where a throw would hide it.
        nlohmann::json reply = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(reply.is_object()) << text;
        EXPECT_EQ(reply.value("status", ""), "error");
        EXPECT_FALSE(reply.value("message", "").empty());
        EXPECT_EQ(reply.value("code", ""), c.code) << text;
        // Enrolment refusals are HTTP 200, so the game shows the password message.
        if (std::string(c.code) == "too-large") {
            EXPECT_EQ(status, 413);
        }
        // Signed refusals other than "too-large" have only their JSON checked, not their status.
        if (!c.sign && std::string(c.code) != "too-large") {
            EXPECT_EQ(status, 200);
        }
        std::string after = TableCounts(service.db());
        // A wrong password is remembered for throttling, and only that.
        if (std::string(c.code) == "wrong-login") {
            // Cuts the throttle entry out of the counts up to the next space, or to the end if it
            // comes last: "a=1 login_throttle=2 b=3" becomes "a=1  b=3". The entry must be
            // present, since erase throws when given npos as its position.
            auto strip = [](std::string counts) {
                auto at = counts.find("login_throttle=");
                return counts.erase(at, counts.find(' ', at) - at);
            };
            EXPECT_EQ(strip(after), strip(before));
        } else {
            EXPECT_EQ(after, before);
        }
    }
    // The same device still works after all of it.
    auto ok =
        service.PostSigned(device, "/save-session", ValidRecord(std::to_string(school.amara)));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->body, R"({"status":"ok"})");
}

// The counterpart of the refusals: in free text the same characters are legitimate and must come
// back unchanged. They are sent as game name, sound, word, and both key and value of the meta.
TEST(BadInputTest, FreeTextWithSqlMetacharactersIsStoredAsSent) {
    RunningService service;
    SchoolFixture school = SeedSchool(service.db());
    TestDevice device = service.Enrol(school.teacherId);
    const std::string body =
        WithMember(std::to_string(school.amara), "games",
                   {{{"name", kSly},
                     {"sound", kSly},
                     {"words", {kSly}},
                     {"attempts", {{{"success", false}, {"meta", {{kSly, kSly}}}}}}}});
    auto result = service.PostSigned(device, "/save-session", body);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, R"({"status":"ok"})");
    service.db().Transact([&](server::Sql& sql) {
        // The record is compared with the body as sent, character for character, so parsing it and
        // writing it out in another form would fail here. The database is new and has had one
        // save, so the first row is the right one without any ordering.
        EXPECT_EQ(sql.Query("SELECT record FROM sessions", {}).at(0).Text(0), body);
        EXPECT_EQ(sql.Query("SELECT name FROM session_games", {}).at(0).Text(0), kSly);
    });
}

}  // namespace
}  // namespace velto::test

// A family's records on the service and the family's page, over real loopback HTTP: each child's
// records stored under that child (made on arrival from the device's key), the page a parent's
// sign-in leads to with each child's map, deleting a child's results only after asking, a parent
// adding, renaming and removing children on the page, and a family's device agreeing with the
// service on who the children are.
#include <gtest/gtest.h>

#include "harness/TeacherHarness.h"
#include "server/family/FamilyRoutes.h"
#include "server/store/Families.h"

namespace velto::test {
namespace {

constexpr const char* kMia = "5f0c2a9e8d7b6c1a";
constexpr const char* kLeo = "a1b2c3d4e5f60718";
constexpr const char* kRight = R"({"success":true,"meta":{"sound":"sh"}})";
constexpr const char* kWrong = R"({"success":false,"meta":{"sound":"s"}})";

std::string Record(const std::string& child, const std::string& name, int phase,
                   const std::string& sound, const std::string& attempts) {
    return R"({"xp":12,"percentComplete":0.8,"phase":)" + std::to_string(phase) + R"(,"sound":")" +
           sound + R"(","playerId":")" + child + R"(","playerName":")" + name +
           R"(","games":[{"name":"FindTheSound","sound":")" + sound +
           R"(","words":[],"attempts":[)" + attempts + "]}]}";
}

server::ServiceOptions WithFamilyPages() {
    server::ServiceOptions options = WithTeacherPages();
    options.extraRoutes.push_back(server::family::AddFamilyRoutes);
    return options;
}

class FamilyPageTest : public testing::Test {
  protected:
    RunningService service{WithFamilyPages()};
    SchoolFixture school = SeedSchool(service.db());
    TestDevice home = service.Enrol(school.parentId, true);

    std::string Save(TestDevice& device, const std::string& record) {
        auto r = service.PostSigned(device, "/save-session", record);
        return r ? r->body : "no reply";
    }
    std::int64_t Count(const std::string& sql) {
        std::int64_t n = 0;
        service.db().Transact([&](server::Sql& s) { n = s.Query(sql).at(0).Int(0); });
        return n;
    }
    std::int64_t IdOf(const std::string& key) {
        std::int64_t id = 0;
        service.db().Transact([&](server::Sql& s) {
            id = s.Query("SELECT id FROM pupils WHERE family_key = ?", {key}).at(0).Int(0);
        });
        return id;
    }
    // The family as a device learns it: "name=key" for each child, then "-key" for each removed.
    std::vector<std::string> Sync(TestDevice& device, const std::string& body) {
        auto r = service.PostSigned(device, "/family-children", body);
        if (!r) return {"no reply"};
        nlohmann::json reply = nlohmann::json::parse(r->body, nullptr, false);
        if (reply.is_discarded() || reply.value("status", "") != "ok") return {r->body};
        std::vector<std::string> out;
        for (const auto& c : reply["children"])
            out.push_back(c["name"].get<std::string>() + "=" + c["id"].get<std::string>());
        for (const auto& k : reply["removed"])
            out.push_back("-" + k.get<std::string>());
        return out;
    }
    static std::string Child(const std::string& key, const std::string& name,
                             std::int64_t changedAt) {
        return R"({"id":")" + key + R"(","name":")" + name + R"(","changedAt":)" +
               std::to_string(changedAt) + "}";
    }
    std::string NameOf(const std::string& key) {
        std::string name;
        service.db().Transact([&](server::Sql& s) {
            name = s.Query("SELECT name FROM pupils WHERE family_key = ?", {key}).at(0).Text(0);
        });
        return name;
    }
};

TEST_F(FamilyPageTest, EachChildsRecordsAreStoredUnderThatChildAndOnlyFromTheFamilysDevice) {
    EXPECT_NE(Save(home, Record(kMia, "Mia", 2, "s", kRight)).find("\"ok\""), std::string::npos);
    EXPECT_NE(Save(home, Record(kLeo, "Leo", 3, "sh", kWrong)).find("\"ok\""), std::string::npos);
    EXPECT_NE(Save(home, Record(kMia, "Mia Rose", 3, "sh", kRight)).find("\"ok\""),
              std::string::npos);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pupils WHERE family_key IS NOT NULL"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sessions s JOIN pupils p ON p.id = s.pupil_id "
                    "WHERE p.family_key = '" +
                    std::string(kMia) + "'"),
              2);
    EXPECT_EQ(NameOf(kMia), "Mia Rose") << "the name follows the device";
    EXPECT_NE(Save(home, Record(kLeo, "", 3, "sh", kRight)).find("\"ok\""), std::string::npos);
    EXPECT_EQ(NameOf(kLeo), "Leo") << "no name keeps the stored one";

    TestDevice classroom = service.Enrol(school.teacherId);
    TestDevice otherHome;
    service.db().Transact([&](server::Sql& sql) {
        std::int64_t other = server::CreateAccount(sql, server::Role::Parent, "other@home.test",
                                                   "Sam", ParentHash(), std::nullopt, 1);
        otherHome.installation = NewInstallationId();
        otherHome.key = server::EnrolDevice(sql, otherHome.installation, other, true, 1);
    });
    struct Case {
        const char* what;
        TestDevice* device;
        std::string record;
    };
    const std::string pupil = std::to_string(school.amara);
    for (const Case& c : {
             Case{"a classroom device naming a child's key", &classroom,
                  Record(kMia, "Mia", 2, "s", kRight)},
             Case{"a family's device naming a pupil", &home,
                  Record(pupil, "Amara", 2, "s", kRight)},
             Case{"a key with capitals", &home, Record("ABCDEF0123", "Mia", 2, "s", kRight)},
             Case{"a key too short", &home, Record("abc", "Mia", 2, "s", kRight)},
         })
        EXPECT_NE(Save(*c.device, c.record).find("unknown-pupil"), std::string::npos) << c.what;
    // Keys are the family's own: another family's child of the same key is another child.
    EXPECT_NE(Save(otherHome, Record(kMia, "Ada", 2, "s", kRight)).find("\"ok\""),
              std::string::npos);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pupils WHERE family_key IS NOT NULL"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sessions"), 5);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM schools WHERE name = 'Velto families'"), 1);
}

TEST_F(FamilyPageTest, AParentSignsInToTheFamilysPageWithEachChildsMapAndNoClasses) {
    Save(home, Record(kMia, "Mia", 2, "s", std::string(kRight) + "," + kRight));
    Save(home, Record(kLeo, "Leo <b>", 3, "sh", kWrong));

    Browser parent(service);
    ASSERT_TRUE(parent.SignIn(kParentEmail, kParentPassword));
    EXPECT_EQ(parent.Get("/teacher/classes")->get_header_value("Location"), "/teacher/family");
    auto page = parent.Get("/teacher/family");
    ASSERT_EQ(page->status, 200);
    const std::string& html = page->body;
    EXPECT_NE(html.find("Velto for families"), std::string::npos);
    EXPECT_EQ(html.find("Velto for teachers"), std::string::npos);
    EXPECT_EQ(html.find("class"), html.find("class=")) << "no word of classes, only attributes";
    EXPECT_EQ(html.find("Add class"), std::string::npos);
    EXPECT_NE(html.find("<h2 id=\"child-"), std::string::npos);
    EXPECT_NE(html.find(">Mia</h2>"), std::string::npos);
    EXPECT_NE(html.find("Leo &lt;b&gt;"), std::string::npos) << "names are text, not markup";
    EXPECT_NE(html.find("cell secure"), std::string::npos) << "Mia's s: two of two right";
    EXPECT_NE(html.find("cell notyet"), std::string::npos) << "Leo's sh: none right";
    EXPECT_NE(html.find("Practise next: <strong>sh</strong>"), std::string::npos);
    EXPECT_NE(html.find("Last played 15 January 2027"), std::string::npos);
    EXPECT_EQ(html.find("id=\"detail\""), html.rfind("id=\"detail\"")) << "one place for answers";

    // Asking a family's page for classes adds none (it used to fail on the school).
    const std::string csrf = Browser::Csrf(html);
    EXPECT_EQ(parent.Post("/teacher/classes", "csrf=" + csrf + "&name=Robins")->status, 303);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM classes WHERE family = 0 AND teacher_id = " +
                    std::to_string(school.parentId)),
              0);

    Browser teacher(service);
    ASSERT_TRUE(teacher.SignIn(kTeacherEmail, kTeacherPassword));
    EXPECT_EQ(teacher.Get("/teacher/family")->get_header_value("Location"), "/teacher/classes");
    Browser nobody(service);
    EXPECT_EQ(nobody.Get("/teacher/family")->get_header_value("Location"), "/teacher/login");
}

TEST_F(FamilyPageTest, DeletingAChildsResultsAsksFirstAndTouchesNoOtherFamily) {
    Save(home, Record(kMia, "Mia", 2, "s", kRight));
    Save(home, Record(kLeo, "Leo", 2, "s", kRight));
    std::int64_t mia = 0;
    service.db().Transact([&](server::Sql& s) {
        mia =
            s.Query("SELECT id FROM pupils WHERE family_key = ?", {std::string(kMia)}).at(0).Int(0);
    });
    const std::string path = "/teacher/family/children/" + std::to_string(mia) + "/delete";

    Browser teacher(service);
    ASSERT_TRUE(teacher.SignIn(kTeacherEmail, kTeacherPassword));
    auto page = teacher.Get("/teacher/classes");
    EXPECT_EQ(teacher.Post(path, "csrf=" + Browser::Csrf(page->body))->status, 403);

    Browser parent(service);
    ASSERT_TRUE(parent.SignIn(kParentEmail, kParentPassword));
    auto ask = parent.Get(path);
    EXPECT_NE(ask->body.find("cannot be undone"), std::string::npos);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sessions"), 2) << "asking is not deleting";
    EXPECT_EQ(parent.Post(path, "csrf=wrong")->status, 403);
    EXPECT_EQ(parent.Post(path, "csrf=" + Browser::Csrf(ask->body))->status, 303);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sessions"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM session_attempts"), 1);
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM pupil_sound_totals WHERE pupil_id = " + std::to_string(mia)),
        0);
    // Mia stays in the family, and what she plays next is hers again.
    auto after = parent.Get("/teacher/family")->body;
    EXPECT_NE(after.find(">Mia</h2><p class=\"muted\">Not played yet"), std::string::npos);
    EXPECT_NE(Save(home, Record(kMia, "Mia", 2, "s", kRight)).find("\"ok\""), std::string::npos);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pupils WHERE family_key = '" + std::string(kMia) + "'"),
              1);
}

TEST_F(FamilyPageTest, AParentAddsRenamesAndRemovesChildrenOnThePage) {
    Browser parent(service);
    ASSERT_TRUE(parent.SignIn(kParentEmail, kParentPassword));
    auto first = parent.Get("/teacher/family");
    ASSERT_EQ(first->status, 200);
    EXPECT_NE(first->body.find(">Add a child</button>"), std::string::npos)
        << "a family with no children yet can add one";
    const std::string csrf = Browser::Csrf(first->body);
    auto add = [&](const std::string& name) {
        return parent.Post("/teacher/family/children",
                           "csrf=" + csrf + "&name=" + server::teacher::UrlEncode(name));
    };

    auto added = add("  Zoë  ");
    ASSERT_EQ(added->status, 303);
    auto page = parent.Get("/teacher/family");
    EXPECT_NE(page->body.find(">Zoë</h2>"), std::string::npos) << "trimmed";
    EXPECT_NE(page->body.find("Not played yet"), std::string::npos);
    std::string zoeKey;
    service.db().Transact([&](server::Sql& s) {
        zoeKey = s.Query("SELECT family_key FROM pupils WHERE name = 'Zoë'").at(0).Text(0);
    });
    EXPECT_TRUE(server::IsChildKey(zoeKey)) << zoeKey;
    EXPECT_EQ(zoeKey.size(), 32u) << "the devices' own form of key";

    struct Refused {
        const char* what;
        std::string name;
        const char* says;
    };
    for (const Refused& r : {
             Refused{"no name", "   ", "name, up to 24 letters."},
             Refused{"25 letters", std::string(25, 'a'), "up to 24 letters"},
             Refused{"a control character", "Zo\x01e", "up to 24 letters"},
             Refused{"a name the family has", "Zoë", "Zoë is here already."},
         }) {
        auto refused = add(r.name);
        EXPECT_EQ(refused->status, 400) << r.what;
        EXPECT_NE(refused->body.find(r.says), std::string::npos) << r.what;
    }
    EXPECT_EQ(add(std::string(24, 'b'))->status, 303) << "24 letters fit";
    for (const char* name : {"Leo", "Ada", "Sam", "Kit"})
        EXPECT_EQ(add(name)->status, 303) << name;
    auto seventh = add("Max");
    EXPECT_EQ(seventh->status, 400);
    EXPECT_NE(seventh->body.find("up to 6 children"), std::string::npos);
    EXPECT_EQ(seventh->body.find(">Add a child</button>"), std::string::npos)
        << "a full family is told, not given the form";

    // Forms without the session's token, or from a teacher, change nothing.
    EXPECT_EQ(parent.Post("/teacher/family/children", "csrf=wrong&name=Max")->status, 403);
    const std::string zoe = "/teacher/family/children/" + std::to_string(IdOf(zoeKey));
    EXPECT_EQ(parent.Post(zoe + "/rename", "csrf=wrong&name=Zoe")->status, 403);
    EXPECT_EQ(parent.Post(zoe + "/remove", "csrf=wrong")->status, 403);
    Browser teacher(service);
    ASSERT_TRUE(teacher.SignIn(kTeacherEmail, kTeacherPassword));
    const std::string teacherCsrf = teacher.SessionCsrf();
    EXPECT_EQ(teacher.Post(zoe + "/remove", "csrf=" + teacherCsrf)->status, 403);
    EXPECT_EQ(teacher.Post("/teacher/family/children", "csrf=" + teacherCsrf + "&name=Max")->status,
              403);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pupils WHERE family_key IS NOT NULL"), 6);

    EXPECT_EQ(parent.Post(zoe + "/rename", "csrf=" + csrf + "&name=Leo")->status, 400)
        << "a sibling's name";
    EXPECT_EQ(parent.Post(zoe + "/rename", "csrf=" + csrf + "&name=")->status, 400);
    EXPECT_EQ(parent.Post(zoe + "/rename", "csrf=" + csrf + "&name=Zoe%20Rose")->status, 303);
    EXPECT_EQ(NameOf(zoeKey), "Zoe Rose");

    // Zoe's record from the device is stored under the child the page made.
    EXPECT_NE(Save(home, Record(zoeKey, "Zoe Rose", 2, "s", kRight)).find("\"ok\""),
              std::string::npos);
    auto ask = parent.Get(zoe + "/remove");
    ASSERT_EQ(ask->status, 200);
    EXPECT_NE(ask->body.find("(1 sequence) is deleted"), std::string::npos);
    EXPECT_NE(ask->body.find("the next time it reaches the service"), std::string::npos);
    EXPECT_EQ(ask->body.find("Guest Explorer"), std::string::npos) << "not the only child";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sessions"), 1) << "asking is not removing";
    EXPECT_EQ(parent.Post(zoe + "/remove", "csrf=" + csrf)->status, 303);
    EXPECT_EQ(parent.Get("/teacher/family")->body.find("Zoe Rose"), std::string::npos);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sessions"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pupil_sound_totals"), 0);
    EXPECT_EQ(parent.Get(zoe + "/remove")->status, 404) << "gone";
    // A record still on its way is refused with the outbox's hopeless code, not stored again.
    EXPECT_NE(Save(home, Record(zoeKey, "Zoe Rose", 2, "s", kRight)).find("unknown-pupil"),
              std::string::npos);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sessions"), 0);

    // The last child: the page says what the devices do then.
    for (const std::string& name :
         {std::string(24, 'b'), std::string("Leo"), std::string("Ada"), std::string("Sam")}) {
        std::int64_t id = 0;
        service.db().Transact([&](server::Sql& s) {
            id = s.Query("SELECT id FROM pupils WHERE name = ?", {name}).at(0).Int(0);
        });
        EXPECT_EQ(
            parent
                .Post("/teacher/family/children/" + std::to_string(id) + "/remove", "csrf=" + csrf)
                ->status,
            303);
    }
    std::int64_t kit = 0;
    service.db().Transact([&](server::Sql& s) {
        kit = s.Query("SELECT id FROM pupils WHERE name = 'Kit'").at(0).Int(0);
    });
    EXPECT_NE(parent.Get("/teacher/family/children/" + std::to_string(kit) + "/remove")
                  ->body.find("a new child called \"Guest Explorer\""),
              std::string::npos);
}

TEST_F(FamilyPageTest, AFamilysDeviceAndThePageAgreeOnTheChildren) {
    const std::int64_t pageTime = service.now.load() * 1000;
    Browser parent(service);
    ASSERT_TRUE(parent.SignIn(kParentEmail, kParentPassword));
    const std::string csrf = Browser::Csrf(parent.Get("/teacher/family")->body);
    ASSERT_EQ(parent.Post("/teacher/family/children", "csrf=" + csrf + "&name=Zoe")->status, 303);
    std::string zoe;
    service.db().Transact([&](server::Sql& s) {
        zoe = s.Query("SELECT family_key FROM pupils WHERE name = 'Zoe'").at(0).Text(0);
    });
    // Mia and Leo are the device's; Mia played, Leo never did.
    Save(home, Record(kMia, "Mia", 2, "s", kRight));
    const std::string mia = std::string(kMia), leo = std::string(kLeo);

    EXPECT_EQ(Sync(home, R"({"children":[)" + Child(kMia, "Mia", pageTime - 9000) + "," +
                             Child(kLeo, "Leo", pageTime - 9000) + "]}"),
              (std::vector<std::string>{"Zoe=" + zoe, "Mia=" + mia, "Leo=" + leo}))
        << "the page's child reaches the device; the device's unplayed one reaches the page";
    EXPECT_NE(parent.Get("/teacher/family")->body.find(">Leo</h2>"), std::string::npos);

    ASSERT_EQ(parent
                  .Post("/teacher/family/children/" + std::to_string(IdOf(zoe)) + "/rename",
                        "csrf=" + csrf + "&name=Zoey")
                  ->status,
              303);
    struct Case {
        const char* what;
        std::string body;
        std::vector<std::string> family;
    };
    for (const Case& c : {
             Case{"the device renamed Zoe before the page did, and arrives late: the page wins",
                  R"({"children":[)" + Child(zoe, "Zozo", pageTime - 1) + "]}",
                  {"Zoey=" + zoe, "Mia=" + mia, "Leo=" + leo}},
             Case{"Mia renamed on the device offline, after the page's changes: the device wins",
                  R"({"children":[)" + Child(kMia, "Mia Rose", pageTime + 5000) + "]}",
                  {"Zoey=" + zoe, "Mia Rose=" + mia, "Leo=" + leo}},
             Case{"the same call again changes nothing",
                  R"({"children":[)" + Child(kMia, "Mia Rose", pageTime + 5000) + "]}",
                  {"Zoey=" + zoe, "Mia Rose=" + mia, "Leo=" + leo}},
             Case{"an unreadable entry is left out, the rest is taken",
                  R"({"children":[{"id":"BAD KEY","name":"X"},7,)" +
                      Child(kLeo, "Leon", pageTime + 6000) + "]}",
                  {"Zoey=" + zoe, "Mia Rose=" + mia, "Leon=" + leo}},
             Case{"Leo removed on the device: gone for good, his name not made again",
                  R"({"children":[)" + Child(kLeo, "Leon", pageTime + 7000) + R"(],"removed":[")" +
                      leo + R"("]})",
                  {"Zoey=" + zoe, "Mia Rose=" + mia, "-" + leo}},
             Case{"a child added and removed while offline is marked, never made",
                  R"({"children":[],"removed":["0011223344556677"]})",
                  {"Zoey=" + zoe, "Mia Rose=" + mia, "-" + leo, "-0011223344556677"}},
         })
        EXPECT_EQ(Sync(home, c.body), c.family) << c.what;

    // An older record's name does not undo a timed rename; a removed child's record is refused.
    EXPECT_NE(Save(home, Record(kMia, "Mia", 2, "s", kRight)).find("\"ok\""), std::string::npos);
    EXPECT_EQ(NameOf(kMia), "Mia Rose");
    EXPECT_NE(Save(home, Record("0011223344556677", "Gus", 2, "s", kRight)).find("unknown-pupil"),
              std::string::npos);

    TestDevice classroom = service.Enrol(school.teacherId);
    for (const auto& [device, body, code] :
         std::vector<std::tuple<TestDevice*, std::string, std::string>>{
             {&classroom, R"({"children":[]})", "unknown-pupil"},
             {&home, R"({"children":{}})", "bad-request"},
             {&home, R"([])", "bad-request"},
             {&home, R"({"children":[],"removed":"x"})", "bad-request"},
         }) {
        auto r = service.PostSigned(*device, "/family-children", body);
        ASSERT_TRUE(r);
        EXPECT_NE(r->body.find(code), std::string::npos) << body << " " << r->body;
    }
}

}  // namespace
}  // namespace velto::test

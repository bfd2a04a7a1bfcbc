// A family's records on the service and the family's page, over real loopback HTTP: each child's
// records stored under that child (made on arrival from the device's key), the page a parent's
// sign-in leads to with each child's map, and deleting a child's results only after asking.
#include <gtest/gtest.h>

#include "server/family/FamilyRoutes.h"
#include "server/store/Families.h"
#include "harness/TeacherHarness.h"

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
    EXPECT_EQ(parent.Get("/teacher/family")->body.find(">Mia</h2>"), std::string::npos);

    // The device still has Mia: what she plays next arrives as a child again.
    EXPECT_NE(Save(home, Record(kMia, "Mia", 2, "s", kRight)).find("\"ok\""), std::string::npos);
    EXPECT_NE(parent.Get("/teacher/family")->body.find(">Mia</h2>"), std::string::npos);
}

}  // namespace
}  // namespace velto::test

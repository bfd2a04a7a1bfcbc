// A family's device and the family's page agreeing on the children, the game's own client
// (FamilySync, Family::Merge) against the real service over loopback, on SQLite and PostgreSQL:
// children added, renamed and removed on either side, offline renames that must not be undone by
// a later sync, and a record of a child the page removed that leaves the outbox instead of looping.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/storage/Outbox.h"
#include "engine/storage/PlayerPrefs.h"
#include "harness/LoopbackPort.h"
#include "harness/TeacherHarness.h"
#include "server/family/FamilyRoutes.h"
#include "server/family/FamilyStore.h"
#include "service/Family.h"
#include "service/FamilySync.h"
#include "service/OutboxSender.h"
#include "service/SessionOutbox.h"
#include "service/UserAccount.h"
#include "tests/server/Backends.h"
#include "tests/server/GameClientFixture.h"

namespace velto::test {
namespace {

using engine::PlayerPrefs;

server::ServiceOptions WithFamilyPages() {
    server::ServiceOptions options = WithTeacherPages();
    options.extraRoutes.push_back(server::family::AddFamilyRoutes);
    return options;
}

// Public: the table's steps reach the fixture through a reference to it.
class FamilySyncTest : public testing::TestWithParam<Backend> {
  public:
    void SetUp() override {
        ASSERT_TRUE(game.ok);
        auto reply =
            game.PostEnrolment(ServiceEndpoints::kRegisterAppParent, kParentEmail, kParentPassword);
        ASSERT_TRUE(reply.ok) << reply.message;
        ServerAPI::setDeviceKey(reply.deviceKey);
        ServerAPI::setIsParentLogin(true);
        ASSERT_TRUE(Family::IsFamilyDevice());
        Family::clock = [this] { return deviceMs; };
    }
    void TearDown() override { Family::clock = nullptr; }

    std::string Add(const std::string& name) {
        Family::Child child;
        std::string why;
        EXPECT_TRUE(Family::Add(name, child, why)) << why;
        return child.id;
    }
    bool Sync() { return game.RunToEnd(FamilySync::Run()); }

    std::vector<std::string> OnDevice() {
        std::vector<std::string> names;
        for (const Family::Child& c : Family::Children())
            names.push_back(c.name);
        return names;
    }
    std::vector<std::string> OnPage() {
        std::vector<std::string> names;
        service.db().Transact([&](server::Sql& sql) {
            for (const auto& c : server::family::ChildrenOf(sql, school.parentId))
                names.push_back(c.name);
        });
        return names;
    }
    std::int64_t PageId(const std::string& name) {
        std::int64_t id = 0;
        service.db().Transact([&](server::Sql& sql) {
            for (const auto& c : server::family::ChildrenOf(sql, school.parentId))
                if (c.name == name) id = c.id;
        });
        return id;
    }
    // The page's changes, at the service's clock.
    void PageAdds(const std::string& name) {
        service.db().Transact([&](server::Sql& sql) {
            EXPECT_TRUE(server::family::AddChild(sql, school.parentId, name, service.now).done);
        });
    }
    void PageRenames(const std::string& from, const std::string& to) {
        const std::int64_t id = PageId(from);
        service.db().Transact([&](server::Sql& sql) {
            EXPECT_TRUE(
                server::family::RenameChild(sql, school.parentId, id, to, service.now).done);
        });
    }
    void PageRemoves(const std::string& name) {
        const std::int64_t id = PageId(name);
        service.db().Transact([&](server::Sql& sql) {
            EXPECT_TRUE(server::family::RemoveChild(sql, school.parentId, id, service.now));
        });
    }

    BackendData data{GetParam()};
    std::unique_ptr<server::Database> database = data.Open();
    RunningService service{*database, WithFamilyPages()};
    SchoolFixture school = SeedSchool(service.db());
    GameClient game{service.BaseUrl()};
    // The device's wall clock, by default a minute before the service's.
    std::int64_t deviceMs = service.now.load() * 1000 - 60'000;
};

TEST_P(FamilySyncTest, TheDeviceTakesInThePagesChangesAndKeepsItsOwnLaterOnes) {
    struct Case {
        const char* what;
        std::function<void(FamilySyncTest&)> before;  // after a first sync of Mia and Leo
        std::vector<std::string> device, page;
    };
    const std::vector<Case> cases = {
        {"added on the page",
         [](FamilySyncTest& t) { t.PageAdds("Zoe"); },
         {"Mia", "Leo", "Zoe"},
         {"Mia", "Leo", "Zoe"}},
        {"renamed on the page",
         [](FamilySyncTest& t) { t.PageRenames("Mia", "Mila"); },
         {"Mila", "Leo"},
         {"Mila", "Leo"}},
        {"added on the page and renamed there in the same second, the device between",
         [](FamilySyncTest& t) {
             t.PageAdds("Zoe");
             EXPECT_TRUE(t.Sync());
             t.PageRenames("Zoe", "Zoey");
         },
         {"Mia", "Leo", "Zoey"},
         {"Mia", "Leo", "Zoey"}},
        {"renamed on the device offline after the page's rename: the device's wins",
         [](FamilySyncTest& t) {
             t.PageRenames("Mia", "Mila");
             t.deviceMs = t.service.now.load() * 1000 + 30'000;
             std::string why;
             EXPECT_TRUE(Family::Rename(Family::Children()[0].id, "Mimi", why)) << why;
         },
         {"Mimi", "Leo"},
         {"Mimi", "Leo"}},
        {"renamed on the device offline before the page's rename: the page's wins",
         [](FamilySyncTest& t) {
             std::string why;
             EXPECT_TRUE(Family::Rename(Family::Children()[0].id, "Mimi", why)) << why;
             t.PageRenames("Mia", "Mila");
         },
         {"Mila", "Leo"},
         {"Mila", "Leo"}},
        {"added and removed on the device offline",
         [](FamilySyncTest& t) {
             t.Add("Ada");
             std::string why;
             EXPECT_TRUE(Family::Remove(Family::Children()[1].id, why)) << why;
         },
         {"Mia", "Ada"},
         {"Mia", "Ada"}},
        {"removed on the page", [](FamilySyncTest& t) { t.PageRemoves("Leo"); }, {"Mia"}, {"Mia"}},
        {"every child removed on the page: one new Guest Explorer plays",
         [](FamilySyncTest& t) {
             t.PageRemoves("Leo");
             t.PageRemoves("Mia");
         },
         {"Guest Explorer"},
         {"Guest Explorer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is a family of its own: a fresh parent's account and device.
        service.db().Transact([&](server::Sql& sql) {
            sql.Query("DELETE FROM pupils WHERE family_key IS NOT NULL");
        });
        const std::string installation = ServerAPI::GetUniqueId();
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString(ServerAPI::kUniqueIdKey, installation);
        ServerAPI::setIsParentLogin(true);
        deviceMs = service.now.load() * 1000 - 60'000;
        const std::string mia = Add("Mia");
        Add("Leo");
        PlayerPrefs::SetFloat("child-" + mia + "-score-2-s", 80);
        Family::NoteScore(2, "s");
        ASSERT_TRUE(Sync());
        ASSERT_EQ(OnPage(), (std::vector<std::string>{"Mia", "Leo"}));

        c.before(*this);
        ASSERT_TRUE(Sync());
        // A removal the device made reaches the service only now; the page's adds of a new Guest
        // Explorer only on the next sync.
        ASSERT_TRUE(Sync());
        EXPECT_EQ(OnDevice(), c.device);
        EXPECT_EQ(OnPage(), c.page);
        EXPECT_TRUE(Family::RemovedNotTold().empty()) << "every removal was told";
        const auto active = Family::Active();
        ASSERT_TRUE(active);
        EXPECT_EQ(UserAccount::GetInstance().Name(), active->name) << "the playing child's name";
    }
}

TEST_P(FamilySyncTest, ARemovedChildsResultsGoFromTheDeviceAndTheirRecordLeavesTheOutbox) {
    const std::string mia = Add("Mia");
    const std::string leo = Add("Leo");
    ASSERT_TRUE(Sync());
    ASSERT_TRUE(Family::SetActive(leo));
    PlayerPrefs::SetFloat(Family::ScoreKey(2, "s"), 90);
    Family::NoteScore(2, "s");
    PlayerPrefs::SetInt(Family::XpKey(), 12);
    // Leo's sequence waits in the outbox while the page removes him.
    engine::JsonNode record =
        engine::JsonNode::Parse(R"({"xp":12,"percentComplete":0.9,"phase":2,"sound":"s",)"
                                R"("playerId":")" +
                                leo +
                                R"(","playerName":"Leo","games":[{"name":"FindTheSound",)"
                                R"("sound":"s","words":[],"attempts":[]}]})")
            .node;
    ASSERT_TRUE(SessionOutbox::Keep(record));
    PageRemoves("Leo");

    ASSERT_TRUE(Sync());
    EXPECT_EQ(OnDevice(), (std::vector<std::string>{"Mia"}));
    EXPECT_EQ(Family::Active()->id, mia) << "the next child plays";
    EXPECT_FALSE(PlayerPrefs::HasKey("child-" + leo + "-score-2-s"));
    EXPECT_FALSE(PlayerPrefs::HasKey("child-" + leo + "-player-xp"));

    ASSERT_TRUE(game.RunToEnd(SessionOutbox::SendWaiting()));
    EXPECT_EQ(SessionOutbox::Waiting(), 0u) << "not sent again and again";
    EXPECT_TRUE(game.world.log.Contains("refused a session record for good"));
    std::int64_t stored = 0;
    service.db().Transact([&](server::Sql& sql) {
        stored = sql.Query("SELECT COUNT(*) FROM sessions").at(0).Int(0);
    });
    EXPECT_EQ(stored, 0);
}

TEST_P(FamilySyncTest, WithoutTheServiceTheDeviceKeepsItsChildrenAndTellsThemLater) {
    const std::string mia = Add("Mia");
    ASSERT_TRUE(Sync());
    std::string why;
    ASSERT_TRUE(Family::Remove(Add("Leo"), why)) << why;
    ServiceSettings::SetBaseUrl("http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()));
    ASSERT_TRUE(Family::Rename(mia, "Mia Rose", why)) << why;
    ASSERT_TRUE(Sync());
    EXPECT_EQ(OnDevice(), (std::vector<std::string>{"Mia Rose"}));
    EXPECT_EQ(Family::RemovedNotTold().size(), 1u) << "Leo's removal waits";
    EXPECT_TRUE(game.world.log.Contains("could not be compared with the service"));

    ServiceSettings::SetBaseUrl(service.BaseUrl());
    ASSERT_TRUE(Sync());
    EXPECT_EQ(OnPage(), (std::vector<std::string>{"Mia Rose"}));
    EXPECT_TRUE(Family::RemovedNotTold().empty());
}

TEST_P(FamilySyncTest, TheOutboxSenderSyncsAtStartAndWhenTheOutboxHasJustSent) {
    const std::string mia = Add("Mia");
    PageAdds("Zoe");
    engine::GameObject::Create("OutboxSender")->AddComponent<OutboxSender>();
    auto until = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 600 && !done(); ++i) {
            game.world.Frame(0.05);
            engine::Http::Wait(5);
        }
        return done();
    };
    EXPECT_TRUE(until([&] { return OnDevice().size() == 2; })) << "at start";
    EXPECT_EQ(OnDevice(), (std::vector<std::string>{"Mia", "Zoe"}));

    // The start's syncs end; the next waits for the outbox to deliver (its own tries are minutes
    // apart).
    auto runFor = [&](double seconds) {
        for (double t = 0; t < seconds; t += 0.05) {
            game.world.Frame(0.05);
            engine::Http::Wait(5);
        }
    };
    runFor(3);
    ASSERT_FALSE(FamilySync::Running());
    PageAdds("Ada");
    runFor(3);
    EXPECT_EQ(OnDevice().size(), 2u);
    engine::JsonNode record =
        engine::JsonNode::Parse(R"({"xp":12,"percentComplete":0.9,"phase":2,"sound":"s",)"
                                R"("playerId":")" +
                                mia +
                                R"(","playerName":"Mia","games":[{"name":"FindTheSound",)"
                                R"("sound":"s","words":[],"attempts":[]}]})")
            .node;
    ASSERT_TRUE(SessionOutbox::Keep(record));
    ASSERT_TRUE(game.RunToEnd(SessionOutbox::SendWaiting()));
    EXPECT_TRUE(until([&] { return OnDevice().size() == 3; })) << "after the outbox sent";
}

INSTANTIATE_TEST_SUITE_P(Backends, FamilySyncTest,
                         testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

}  // namespace
}  // namespace velto::test

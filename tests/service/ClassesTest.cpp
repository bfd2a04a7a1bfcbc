// The class list against the fake service, and the support address setting.

#include <gtest/gtest.h>

#include <set>

#include "service/Classes.h"
#include "service/PupilAvatars.h"
#include "service/SupportSettings.h"
#include "tests/service/ServiceFixture.h"

namespace velto::test {
namespace {

class ClassesTest : public ServiceFixture {
  protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        Classes::destroyInstance();
        Classes::School.clear();
    }
    void TearDown() override {
        Classes::destroyInstance();
        ServiceFixture::TearDown();
    }
    // Loads the list; the replies the callback got.
    std::vector<engine::JsonNode> Load() {
        std::vector<engine::JsonNode> replies;
        EXPECT_TRUE(RunToEnd(
            Classes::getInstance().load([&](engine::JsonNode r) { replies.push_back(r); })));
        return replies;
    }
};

TEST_F(ClassesTest, AListReplacesTheClassesInReplyOrderWithTheirPupils) {
    service.SetDeviceKey("k");
    ServerAPI::setDeviceKey("k");
    Classes::getInstance().classes.emplace_back();
    service.Answer("/classes/classes", {200, R"({"status": "ok", "school": {"name": "Elm"},
        "classes": [{"name": "B", "players": [{"id": 5, "name": "Zoë", "xp": "12"},
                                             {"id": "p2", "name": "Al", "xp": 3}]},
                    {"name": "A"}, {"name": "C", "players": {"id": "x"}}]})"});
    auto replies = Load();
    ASSERT_EQ(replies.size(), 1u);
    auto& classes = Classes::getInstance().classes;
    ASSERT_EQ(classes.size(), 3u);
    EXPECT_EQ(classes[0].getName(), "B");
    ASSERT_EQ(classes[0].getPlayers().size(), 2u);
    EXPECT_EQ(classes[0].getPlayers()[0].Id(), "5");
    EXPECT_EQ(classes[0].getPlayers()[0].Name(), "Zoë");
    EXPECT_EQ(classes[0].getPlayers()[0].XP(), 12);
    EXPECT_EQ(classes[0].getPlayers()[1].Id(), "p2");
    // A class without pupils, or with something else than a list of them, is shown empty.
    EXPECT_TRUE(classes[1].getPlayers().empty());
    EXPECT_TRUE(classes[2].getPlayers().empty());
    EXPECT_EQ(Classes::School, "Elm");
    auto seen = service.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].body, "{}");
    EXPECT_TRUE(seen[0].signatureValid);
}

TEST_F(ClassesTest, AReplyWithoutAListEmptiesItAndStillReachesTheCaller) {
    Classes::School = "Elm";
    Classes::getInstance().classes.emplace_back();
    service.Answer("/classes/classes", {200, R"({"status": "error", "message": "no"})"});
    auto replies = Load();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]["message"].AsString(), "no");
    EXPECT_TRUE(Classes::getInstance().classes.empty());
    EXPECT_EQ(Classes::School, "Elm");
}

TEST_F(ClassesTest, AListForgottenWhileItLoadsGoesNowhere) {
    service.Answer("/classes/classes", {200, R"({"status": "ok", "classes": [{"name": "A"}]})"});
    int calls = 0;
    auto handle =
        world.world.StartRoutine(Classes::getInstance().load([&](engine::JsonNode) { ++calls; }));
    Classes::destroyInstance();
    for (int i = 0; i < 2000 && handle.IsRunning(); ++i) {
        world.Frame();
        engine::Http::Wait(10);
    }
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Classes::getInstance().classes.empty());
}

TEST(PupilPictures, TheServicesKeyOrElseOneTheIdAlwaysGives) {
    auto pupil = [](const std::string& json) {
        return Student(engine::JsonNode::Parse(json).node);
    };
    EXPECT_EQ(pupil(R"({"id": "7", "name": "Amara", "avatar": "blue-owl"})").AvatarKey(),
              "blue-owl");
    // An older service sends none, a newer one may send a key this game lacks: the picture then
    // comes from the id, the same on every visit and every device.
    std::string derived = pupil(R"({"id": "7", "name": "Amara"})").AvatarKey();
    EXPECT_TRUE(PupilAvatars::IsKey(derived));
    EXPECT_EQ(pupil(R"({"id": "7", "name": "Other name", "avatar": "gold-dragon"})").AvatarKey(),
              derived);
    EXPECT_EQ(derived, PupilAvatars::KeyForId("7"));
    // Ids in a row do not all land on one picture.
    std::set<std::string> seen;
    for (int id = 1; id <= 30; ++id)
        seen.insert(PupilAvatars::KeyForId(std::to_string(id)));
    EXPECT_GT(seen.size(), 15u);
    // The hand-out order names every picture once.
    std::set<std::string> keys;
    for (std::size_t i = 0; i < PupilAvatars::kCount; ++i)
        keys.insert(PupilAvatars::KeyAt(i));
    EXPECT_EQ(keys.size(), PupilAvatars::kCount);
}

TEST(SupportSettings, OnlyAPlainAddressMakesTheMailLink) {
    SupportSettings::ResetAddress();
    EXPECT_EQ(SupportSettings::SupportLink(), "mailto:" + SupportSettings::DefaultAddress());
    for (const char* refused : {"nobody", "a@b@c", "@school.example", "help@", "a b@c.d",
                                "help@x.example?cc=other@y.example", "a@b.c&body=x", "a@b,c@d"})
        EXPECT_FALSE(SupportSettings::SetAddress(refused)) << refused;
    EXPECT_EQ(SupportSettings::Address(), SupportSettings::DefaultAddress());
    EXPECT_TRUE(SupportSettings::SetAddress("help+velto@school.example"));
    EXPECT_EQ(SupportSettings::SupportLink(), "mailto:help+velto@school.example");
    SupportSettings::ResetAddress();
}

}  // namespace
}  // namespace velto::test

// The loading scene on the virtual clock against the build's asset host folder.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "delivery/PlayVideo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDriver.h"
#include "service/ServerAPI.h"
#include "tests/autoplay/RoadFixture.h"
#include "topbar/TopBarController.h"

namespace velto::test {
namespace {

bool Shown(const std::string& path) {
    auto object = engine::GameObject::Find(path);
    return object && object->transform().localScale().x > 0;
}

std::string Status() {
    auto object = engine::GameObject::Find("Canvas/ProgressStatus");
    return object ? object->GetComponent<engine::Text>()->text : "";
}

// A second start of the app on the same device: run state back to a new process's, stores kept.
void Restart(TestWorld& tw) {
    tw.world.Clear();
    ResetRunStatics();
    tw.log.Clear();
}

TEST_F(RoadFixture, CurrentContentShowsNoLabelAndOpensTheMenu2125sAfterTheWords) {
    tw.log.IncludeDebug();
    LoadContent();
    EXPECT_EQ(tw.log.Count("should play video"), 1);
    Restart(tw);

    engine::SceneManager::LoadScene("LoadBundles");
    tw.Frame();
    ASSERT_EQ(Scene(), "LoadBundles");
    double wordsAt = -1;
    bool labelSeen = false;
    while (Scene() == "LoadBundles" && engine::Time::timeAsDouble() < 30) {
        tw.Frame();
        labelSeen |= Shown("Canvas/ProgressStatus") || Shown("Canvas/ProgressText");
        if (wordsAt < 0 && tw.log.ContainsLine("Loading words"))
            wordsAt = engine::Time::timeAsDouble();
    }
    double openedAt = engine::Time::timeAsDouble();
    ASSERT_EQ(Scene(), "PhaseSelect");
    EXPECT_FALSE(labelSeen);
    EXPECT_FALSE(tw.log.Contains("[Assets] Downloading assets"));
    // The second start does not play the video again.
    EXPECT_EQ(tw.log.Count("should play video"), 0);
    ASSERT_GE(wordsAt, 0);
    EXPECT_GE(openedAt - wordsAt, 2.125 - 1e-6);
    EXPECT_LT(openedAt - wordsAt, 2.125 + 3 * TestWorld::kFrame);
}

// The window's frame loop wakes when a timed wait ends; a later start then reaches the menu on
// the very frame its last wait ends, with no frame lost to a video that is not playing.
TEST_F(RoadFixture, FramesThatWakeForTheWaitsOpenTheMenuTheMomentTheyEnd) {
    tw.log.IncludeDebug();
    LoadContent();
    Restart(tw);

    engine::SceneManager::LoadScene("LoadBundles");
    tw.Frame();
    ASSERT_EQ(Scene(), "LoadBundles");
    double wordsAt = -1;
    while (Scene() == "LoadBundles" && engine::Time::realtimeSinceStartup() < 30) {
        tw.Frame(std::min(TestWorld::kFrame, tw.world.SecondsToNextWait()));
        if (wordsAt < 0 && tw.log.ContainsLine("Loading words"))
            wordsAt = engine::Time::realtimeSinceStartup();
    }
    ASSERT_EQ(Scene(), "PhaseSelect");
    ASSERT_GE(wordsAt, 0);
    EXPECT_NEAR(engine::Time::realtimeSinceStartup() - wordsAt, 2.125, 1e-4);
}

TEST_F(RoadFixture, TheLoadingScreenPutsAwayTheBarsBackgroundBackAndTeacherButtons) {
    engine::SceneManager::LoadScene("LoadBundles");
    tw.Frame();
    tw.Frame();
    auto bar = TopBar::TopBarController::Instance;
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->ShowBar());
    EXPECT_FALSE(bar->ShowBackButton());
    EXPECT_FALSE(bar->ShowTeacherButton());
}

TEST_F(RoadFixture, OfflineFirstStartMakesTwoPassesThenOffersRetry) {
    Assets::AssetHost = "file:///nonexistent/velto-host";
    engine::SceneManager::LoadScene("LoadBundles");
    tw.RunFor(5);
    EXPECT_EQ(Scene(), "LoadBundles");
    EXPECT_EQ(tw.log.Count("[Assets] Checking for updates"), 2);
    EXPECT_EQ(Status(), LoadAssets::kErrorMessage);
    EXPECT_TRUE(Shown("Canvas/Retry"));
    EXPECT_TRUE(Shown("Canvas/NetworkError"));

    // Retry, through the pointer, runs one more pass; while it runs the button is gone.
    auto retry = engine::GameObject::Find("Canvas/Retry")->GetComponent<engine::Button>();
    ASSERT_TRUE(engine::ui::Click(retry));
    tw.Frame();
    EXPECT_EQ(tw.log.Count("[Assets] Checking for updates"), 3);
    tw.RunFor(2);
    EXPECT_EQ(Status(), LoadAssets::kErrorMessage);
    EXPECT_TRUE(Shown("Canvas/Retry"));
    EXPECT_EQ(tw.log.Count("[Assets] Checking for updates"), 3);
}

TEST_F(RoadFixture, ANewerVersionThatCannotBeFetchedPlaysTheCachedContent) {
    LoadContent();
    int stored = engine::PlayerPrefs::GetInt("asset-version", 0);
    ASSERT_GT(stored, 0);
    Restart(tw);
    // The host announces a newer version whose bundle is not there (a 404 for a folder host).
    TempFolder host;
    std::filesystem::create_directories(host.path() + "/velto/assets");
    std::ofstream(host / "velto/assets/version") << stored + 1;
    Assets::AssetHost = "file://" + host.path();
    engine::SceneManager::LoadScene("LoadBundles");
    tw.Frame();
    ASSERT_EQ(Scene(), "LoadBundles");
    ASSERT_TRUE(tw.RunUntil([&] { return Scene() == "PhaseSelect"; }, 30)) << Status() << "\n"
                                                                           << tw.log.All();
    EXPECT_EQ(tw.log.Count("[Assets] Checking for updates"), 2) << "after the retry";
    EXPECT_EQ(engine::PlayerPrefs::GetInt("asset-version", 0), stored) << "tried again next start";
    EXPECT_TRUE(Games::Word::WordsJson);
}

TEST_F(RoadFixture, TheFirstMenuFollowsTheEnrolment) {
    if (!engine::SceneManager::SceneExists("PupilLogin"))
        engine::SceneManager::Register("PupilLogin", [] {});
    struct Case {
        bool enrolled;
        bool parent;
        const char* menu;
    } cases[] = {
        {false, false, "PhaseSelect"}, {true, true, "PhaseSelect"}, {true, false, "PupilLogin"}};
    for (const auto& c : cases) {
        Restart(tw);
        if (c.enrolled) ServerAPI::setDeviceKey("key");
        ServerAPI::setIsParentLogin(c.parent);
        engine::SceneManager::LoadScene("LoadBundles");
        tw.Frame();
        EXPECT_TRUE(tw.RunUntil([&] { return Scene() != "LoadBundles"; }, 30));
        // Checked in the frame the loading scene left, before any later screen could move on.
        EXPECT_EQ(Scene(), c.menu) << "enrolled " << c.enrolled << ", parent " << c.parent;
    }
}

TEST_F(RoadFixture, OneObjectPerInstanceIdSurvivesHoweverManyArrive) {
    // Two identifiers side by side: each keeps its own first object, neither guards the other's.
    engine::SceneManager::Register("KeepTest", [] {
        engine::GameObject::Create("Keeper")->AddComponent<KeepInstanceAlive>("k");
        engine::GameObject::Create("Other")->AddComponent<KeepInstanceAlive>("o");
    });
    for (int visit = 0; visit < 3; ++visit) {
        engine::SceneManager::LoadScene("KeepTest");
        tw.Frames(2);
    }
    std::map<std::string, int> kept;
    for (auto& object : tw.world.Objects())
        ++kept[object->name()];
    EXPECT_EQ(kept["Keeper"], 1);
    EXPECT_EQ(kept["Other"], 1);
    EXPECT_FALSE(tw.log.Contains("has no identifier"));
}

}  // namespace
}  // namespace velto::test

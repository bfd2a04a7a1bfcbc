/*
 * Covers what the platform layer does without a real screen, and how the game picture is fitted
 * into a window. The link and video tests check that headless calls return at once and leave a
 * trace in the captured log instead of opening or playing anything. The last test runs FitGameArea
 * over a table of window sizes. Resources::SetRoot changes shared state, so the video test puts
 * the old root back when it is done.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Application.h"
#include "engine/platform/GameArea.h"
#include "engine/platform/Video.h"
#include "engine/resources/Resources.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

TEST(Application, HeadlessRecordsTheLinkItCouldNotOpen) {
    velto::test::LogCapture log;
    EXPECT_FALSE(Application::OpenURL("mailto:help@example.org"));
    EXPECT_EQ(Application::LastOpenedURL(), "mailto:help@example.org");
    EXPECT_TRUE(log.Contains("mailto:help@example.org"));
}

TEST(Video, HeadlessIsDoneAtOnceAndSaysSo) {
    auto dir = std::filesystem::temp_directory_path() / "velto-video-test";
    std::filesystem::create_directories(dir);
    // Plain text is enough, because the headless path has to find the file but not decode it.
    std::ofstream(dir / "intro.mp4") << "not really a video";
    std::string oldRoot = Resources::Root();
    Resources::SetRoot(dir.string());
    velto::test::LogCapture log;

    VideoPlayback found = Video::PlayFullScreen("intro.mp4");  // found in the resource folder
    EXPECT_TRUE(found.isDone());
    EXPECT_TRUE(log.Contains("video " + (dir / "intro.mp4").string() + " was skipped"))
        << log.All();
    EXPECT_TRUE(log.errors().empty());

    VideoPlayback missing = Video::PlayFullScreen("nothing.mp4");
    EXPECT_TRUE(missing.isDone());
    // The whole error list is compared, so this also shows that the file that was found added no
    // error of its own.
    EXPECT_EQ(log.errors(), std::vector<std::string>{"Video: no file nothing.mp4"});
    Resources::SetRoot(oldRoot);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(GameArea, LandscapeWindowsAreUsedWholeAndOthersGetBars) {
    struct Case {
        int w, h;
        // Given as x, y, width, height. For 720x1280 the height is 720 * 3 / 4 = 540 and the top
        // bar (1280 - 540) / 2 = 370; for 3200x900 the width is 900 * 21 / 9 = 2100 and the side
        // bar (3200 - 2100) / 2 = 550.
        GameArea want;
    } cases[] = {
        {1280, 720, {0, 0, 1280, 720}},    // 16:9
        {1024, 768, {0, 0, 1024, 768}},    // 4:3, the narrowest laid out
        {2520, 1080, {0, 0, 2520, 1080}},  // 21:9, the widest
        {720, 1280, {0, 370, 720, 540}},   // a phone held upright: 4:3 across its width
        {800, 800, {0, 100, 800, 600}},    // square
        {3200, 900, {550, 0, 2100, 900}}   // wider than 21:9
    };
    for (auto& c : cases) {
        GameArea a = FitGameArea(c.w, c.h);
        EXPECT_EQ(a.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(a.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(a.width, c.want.width) << c.w << "x" << c.h;
        EXPECT_EQ(a.height, c.want.height) << c.w << "x" << c.h;
    }
}

}  // namespace

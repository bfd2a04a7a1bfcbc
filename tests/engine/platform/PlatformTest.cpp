#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Application.h"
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
    EXPECT_EQ(log.errors(), std::vector<std::string>{"Video: no file nothing.mp4"});
    Resources::SetRoot(oldRoot);
    std::filesystem::remove_all(dir);
}

}  // namespace

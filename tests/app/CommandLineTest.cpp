#include "app/velto/CommandLine.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using VeltoApp::Options;

VeltoApp::Environment Env(std::map<std::string, std::string> vars) {
    return [vars](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(CommandLine, OptionsWinOverTheEnvironment) {
    Options o;
    std::string error;
    ASSERT_TRUE(VeltoApp::ParseCommandLine(
        {"--asset-host", "https://cdn.example", "--headless", "--autoplay", "3", "--seed", "42"},
        Env({{"VELTO_ASSET_HOST", "file:///env"}, {"VELTO_DATA_DIR", "/tmp/d"}}), o, error))
        << error;
    EXPECT_EQ(o.assetHost, "https://cdn.example");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.sequences, 3);
    EXPECT_EQ(o.seed, 42u);
}

TEST(CommandLine, AutoplayCountIsOptional) {
    Options o;
    std::string error;
    ASSERT_TRUE(VeltoApp::ParseCommandLine({"--autoplay", "--headless"}, nullptr, o, error));
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.sequences, 1);
    EXPECT_TRUE(o.headless);
}

TEST(CommandLine, TheLogsDebugLevelIsOffUnlessAskedFor) {
    Options plain, asked;
    std::string error;
    ASSERT_TRUE(VeltoApp::ParseCommandLine({"--headless"}, nullptr, plain, error));
    EXPECT_FALSE(plain.debugLog);
    ASSERT_TRUE(VeltoApp::ParseCommandLine({"--debug-log"}, nullptr, asked, error));
    EXPECT_TRUE(asked.debugLog);
}

TEST(CommandLine, TheWindowsSizeAndFullScreenComeFromOptionsOrTheEnvironment) {
    Options plain, fromEnv, both;
    std::string error;
    ASSERT_TRUE(VeltoApp::ParseCommandLine({}, nullptr, plain, error));
    EXPECT_EQ(plain.windowWidth, 0);  // the backend's own default
    EXPECT_FALSE(plain.fullscreen);
    ASSERT_TRUE(VeltoApp::ParseCommandLine(
        {}, Env({{"VELTO_WINDOW", "1024x768"}, {"VELTO_FULLSCREEN", "1"}}), fromEnv, error))
        << error;
    EXPECT_EQ(fromEnv.windowWidth, 1024);
    EXPECT_EQ(fromEnv.windowHeight, 768);
    EXPECT_TRUE(fromEnv.fullscreen);
    ASSERT_TRUE(VeltoApp::ParseCommandLine({"--window", "2340x1080", "--fullscreen"},
                                           Env({{"VELTO_WINDOW", "1024x768"}}), both, error))
        << error;
    EXPECT_EQ(both.windowWidth, 2340);
    EXPECT_EQ(both.windowHeight, 1080);
    EXPECT_TRUE(both.fullscreen);

    for (std::string bad : {"1024", "1024x", "x768", "1024x768x2", "50x50", "-1024x768"}) {
        Options o;
        EXPECT_FALSE(VeltoApp::ParseCommandLine({"--window", bad}, nullptr, o, error)) << bad;
        EXPECT_NE(error.find("WIDTHxHEIGHT"), std::string::npos) << error;
        EXPECT_FALSE(VeltoApp::ParseCommandLine({}, Env({{"VELTO_WINDOW", bad}}), o, error));
    }
}

TEST(CommandLine, UnusableInputIsRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::string reasonPart;
    } cases[] = {
        {{"--autoplay", "0"}, "at least 1"},
        {{"--autoplay", "two"}, "\"two\""},
        {{"--frames", "-5"}, "at least 1, not \"-5\""},
        {{"--frames", "10x"}, "\"10x\""},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--asset-host", "ftp://host"}, "http://, https:// or file://"},
        {{"--support-email", "nobody"}, "has no @"},
        {{"--headless", "--screenshot", "a.png"}, "needs a window"},
        {{"--wrong-share", "1.5"}, "0 to 1"},
        {{"--scene"}, "--scene needs a value"},
        {{"--bogus"}, "unknown option"},
    };
    for (const auto& c : cases) {
        Options o;
        std::string error;
        EXPECT_FALSE(VeltoApp::ParseCommandLine(c.args, nullptr, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
    }
}

}  // namespace

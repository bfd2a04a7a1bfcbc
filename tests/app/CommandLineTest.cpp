#include "app/velto/CommandLine.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using VeltoApp::Options;

// The lambda holds its own copy of the map, so the lookup outlives the temporary it was made from.
// A name that is not in the map gives nullopt, which differs from a variable set to empty text.
VeltoApp::Environment Env(std::map<std::string, std::string> vars) {
    return [vars](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

// The asset host is given both ways and the option's value must stay; the data folder is given in
// the environment alone and must still be taken.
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
    // The word after --autoplay is another option, so it must not be used up as the count: the
    // count falls back to 1 and --headless still takes effect.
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
    ASSERT_TRUE(VeltoApp::ParseCommandLine({}, nullptr, plain, error)) << error;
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

    // Each text goes in once as the option and once as the variable, so neither way in may skip
    // the check. "50x50" has the right form and is refused for its size; the others lack a side,
    // have one too many or carry a sign.
    for (std::string bad : {"1024", "1024x", "x768", "1024x768x2", "50x50", "-1024x768"}) {
        Options o;
        EXPECT_FALSE(VeltoApp::ParseCommandLine({"--window", bad}, nullptr, o, error)) << bad;
        EXPECT_NE(error.find("WIDTHxHEIGHT"), std::string::npos) << error;
        EXPECT_FALSE(VeltoApp::ParseCommandLine({}, Env({{"VELTO_WINDOW", bad}}), o, error));
    }
}

TEST(CommandLine, UnusableInputIsRefusedWithAReason) {
    // 4294967296 is 2 to the power 32, one more than a 32-bit unsigned number holds. The odd
    // shares are texts that strtod would read at least in part: it takes hexadecimal, "inf",
    // "nan", a leading space and a plus sign, and reads "5e-" as 5, so a parser resting on it
    // alone would fail here.
    struct Case {
        std::vector<std::string> args;
        // Searched for anywhere in the error, so the wording around it may change but this part
        // may not.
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
        // Text that is not UTF-8, hexadecimal or endless shares, an empty folder, plain http off
        // this machine: each refused with its own reason.
        {{"--service", "https://h\xff.example"}, "web service URL is not UTF-8"},
        {{"--asset-host", "https://cdn\xc3.example"}, "asset host is not UTF-8"},
        {{"--support-email", "a@\xff"}, "not UTF-8"},
        {{"--support-email", "a@b?subject=x"}, "not a plain address"},
        {{"--support-email", "@example.org"}, "not a plain address"},
        {{"--wrong-share", "0x0.5"}, "0 to 1"},
        {{"--wrong-share", "inf"}, "0 to 1"},
        {{"--wrong-share", " 0.5"}, "0 to 1"},
        {{"--wrong-share", "+0.5"}, "0 to 1"},
        {{"--wrong-share", "5e-"}, "0 to 1"},
        {{"--wrong-share", "nan"}, "0 to 1"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        {{"--asset-host", "http://cdn.example"}, "https"},
        {{"--asset-host", "HTTP://cdn.example"}, "https"},
        {{"--asset-host", "https://u:p@cdn.example"}, "(not shown)"},
        {{"--monkey"}, "--frames"},
        {{"--monkey", "--autoplay", "--frames", "9"}, "give one"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so an error left by the case before cannot satisfy the search.
        Options o;
        std::string error;
        EXPECT_FALSE(VeltoApp::ParseCommandLine(c.args, nullptr, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
    }
}

TEST(CommandLine, SchemesAreReadAlikeWhateverTheirCase) {
    for (std::string host : {"HTTPS://cdn.example", "https://cdn.example/content",
                             "File:///srv/velto", "http://127.0.0.1:8080", "HTTP://localhost:9"}) {
        Options o;
        std::string error;
        EXPECT_TRUE(VeltoApp::ParseCommandLine({"--asset-host", host}, nullptr, o, error))
            << host << ": " << error;
    }
    Options o;
    std::string error;
    ASSERT_TRUE(VeltoApp::ParseCommandLine(
        {"--monkey", "--headless", "--frames", "10", "--support-email", "help+velto@ex.ample",
         "--wrong-share", "2.5e-1", "--autoplay-pupil", "Zo\u00eb Ben"},
        nullptr, o, error))
        << error;
    EXPECT_TRUE(o.monkey);
    EXPECT_FLOAT_EQ(o.wrongShare, 0.25f);
    EXPECT_EQ(o.autoplayPupil, "Zo\u00eb Ben");
}

TEST(CommandLine, TheAutoplayersTeacherIsAnAddressAndAPasswordInOneArgument) {
    Options o;
    std::string error;
    ASSERT_TRUE(VeltoApp::ParseCommandLine(
        {"--autoplay", "--autoplay-teacher", "ms.hill@school.test a long password"}, nullptr, o,
        error))
        << error;
    EXPECT_EQ(o.autoplayTeacherEmail, "ms.hill@school.test");
    EXPECT_EQ(o.autoplayTeacherPassword, "a long password");
    for (std::string bad : {"ms.hill@school.test", " password", "ms.hill@school.test "}) {
        Options refused;
        EXPECT_FALSE(
            VeltoApp::ParseCommandLine({"--autoplay-teacher", bad}, nullptr, refused, error))
            << bad;
        EXPECT_NE(error.find("--autoplay-teacher takes \"EMAIL PASSWORD\""), std::string::npos)
            << error;
    }
}

}  // namespace

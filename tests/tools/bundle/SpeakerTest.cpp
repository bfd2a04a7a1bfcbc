// Making recordings with the real espeak-ng, sox and ffmpeg: sounds espeak-ng says as silence or
// too short are made audible, every clip comes out at one loudness, and a real recording in the
// voice folder takes the place of the synthesised one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness/TempFolder.h"
#include "tools/bundle/AudioLevels.h"
#include "tools/bundle/Process.h"
#include "tools/bundle/Speaker.h"

namespace velto::bundle {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(SpeakerTest, SoundsAreHeardLongEnoughAndAtOneLoudness) {
    test::TempFolder out;
    Recording b{"sound-b", Voice::Sound, "[[b@]]", false, 0, true};
    Recording n{"sound-n", Voice::Sound, "[[nnn]]", true, 0};
    Recording t{"sound-t", Voice::Sound, "[[th]]", false, 0};
    Recording word{"nib", Voice::Word, "nib", false, 0};
    SpeakResult result = SpeakAll({b, n, t, word}, out.path(), {}, 2);
    ASSERT_EQ(result.errors, std::vector<std::string>{});
    EXPECT_EQ(result.made, 4);
    auto levels = [&](const std::string& name) {
        return MeasureOggVorbis(ReadFile(out / (name + ".ogg")));
    };
    AudioLevels lb = levels("sound-b"), ln = levels("sound-n"), lt = levels("sound-t"),
                lw = levels("nib");
    EXPECT_GE(lb.soundSeconds, 0.1);
    EXPECT_LE(lb.soundSeconds, 0.3);  // the hum and the burst: "b", not "buh"
    EXPECT_GE(ln.soundSeconds, 0.4);  // espeak-ng says it for 70 ms
    EXPECT_GE(lt.soundSeconds, 0.1);
    // The gain lands between the looped and the loudest-400-ms loudness.
    for (const AudioLevels& l : {lb, ln, lt, lw})
        EXPECT_NEAR((l.loudness + l.loudest400) / 2, kTargetLoudness, 1.0);
    int rate = 0;
    std::vector<float> samples = DecodeOggVorbis(ReadFile(out / "sound-b.ogg"), rate);
    MeasureVoicing(samples, rate, lb);
    EXPECT_LT(lb.voicedTail, 0.05);

    // Nothing changed: nothing is made again.
    result = SpeakAll({b, n, t, word}, out.path(), {}, 2);
    EXPECT_EQ(result.made, 0);
    EXPECT_EQ(result.kept, 4);
}

TEST(SpeakerTest, AVoicedStopSaidAloneIsRefusedAsSilent) {
    test::TempFolder out;
    SpeakResult result =
        SpeakAll({{"sound-d", Voice::Sound, "[[d]]", false, 0}}, out.path(), {}, 1);
    EXPECT_EQ(result.errors,
              std::vector<std::string>{"recording \"sound-d\": the recording is silent"});
}

TEST(SpeakerTest, ARealRecordingReplacesTheSynthesisedOne) {
    test::TempFolder out, voice;
    // A quiet tone with silence around it stands in for a teacher's recording of "ship".
    ASSERT_EQ(RunProgram({"sox", "-n", "-r", "44100", "-c", "2", voice / "ship.wav", "synth", "0.6",
                          "sine", "300", "vol", "0.05", "pad", "0.4", "0.6"}),
              0);
    Recording ship{"ship", Voice::Word, "ship", false, 0};
    Recording shop{"shop", Voice::Word, "shop", false, 0};
    SpeakResult result = SpeakAll({ship, shop}, out.path(), voice.path(), 2);
    ASSERT_EQ(result.errors, std::vector<std::string>{});
    EXPECT_EQ(ReadFile(out / "ship.said").rfind("voice ship.wav ", 0), 0u);
    EXPECT_EQ(ReadFile(out / "shop.said").rfind("espeak-ng ", 0), 0u);
    AudioLevels real = MeasureOggVorbis(ReadFile(out / "ship.ogg"));
    EXPECT_NEAR(real.soundSeconds, 0.6, 0.05);  // the tone, its silence trimmed
    EXPECT_LT(real.seconds, 0.9);
    EXPECT_NEAR(real.loudness, kTargetLoudness, 1.0);

    // A new take of the real recording is picked up; removing it brings the voice back.
    ASSERT_EQ(RunProgram({"sox", "-n", "-r", "44100", voice / "ship.wav", "synth", "0.3", "sine",
                          "500", "vol", "0.3"}),
              0);
    result = SpeakAll({ship, shop}, out.path(), voice.path(), 2);
    EXPECT_EQ(result.made, 1);
    EXPECT_NEAR(MeasureOggVorbis(ReadFile(out / "ship.ogg")).soundSeconds, 0.3, 0.05);
    std::filesystem::remove(voice / "ship.wav");
    result = SpeakAll({ship, shop}, out.path(), voice.path(), 2);
    EXPECT_EQ(result.made, 1);
    EXPECT_EQ(ReadFile(out / "ship.said").rfind("espeak-ng ", 0), 0u);
}

}  // namespace
}  // namespace velto::bundle

// What a child hears, read from the stream the mixer really writes: SDL's disk audio driver puts
// the mixed output in a file, so a prompt that never reached the speaker, or one that sounds while
// the grown-ups' "Sound" switch is off, shows in the samples. The game runs on the virtual clock;
// only the mixer's own thread runs on the wall clock, and the driver is asked to write its buffers
// faster than real time.

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "delivery/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/backends/sdl/SdlAudioOutput.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIDriver.h"
#include "grownups/ParentGate.h"
#include "grownups/SettingsDialog.h"
#include "tests/autoplay/RoadFixture.h"
#include "tests/support/Pointer.h"

namespace velto::test {
namespace {

constexpr int kQuiet = 64;  // louder than this is heard

class HeardThroughTheSpeaker : public RoadFixture {
  protected:
    std::string stream = data.path() + "/speaker.raw";
    Pointer pointer{tw};

    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", stream.c_str(), 1);
        // Milliseconds between buffers of 11.6 ms: the stream is written ten times as fast as
        // it would be heard.
        setenv("SDL_DISKAUDIODELAY", "1", 1);
        RoadFixture::SetUp();
        auto output = std::make_unique<engine::SdlAudioOutput>();
        ASSERT_TRUE(output->opened()) << "SDL's disk audio driver did not open";
        engine::AudioSource::SetOutput(std::move(output));
    }
    void TearDown() override {
        RoadFixture::TearDown();
        engine::AudioSource::SetOutput(nullptr);
        engine::AudioSource::SetMasterVolume(1);
        unsetenv("SDL_DISKAUDIODELAY");
    }

    long Written() const {
        struct stat s {};
        return stat(stream.c_str(), &s) == 0 ? static_cast<long>(s.st_size) : 0;
    }
    // Lets the mixer finish whatever is sounding (the game's clock stands still meanwhile), then
    // tells whether anything above a whisper was written since `from` (a byte offset).
    bool HeardSince(long from) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Mix_Playing(-1) > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(Mix_Playing(-1), 0) << "still sounding after 20 s";
        // The file trails the device by a stdio buffer: wait until what was mixed is in it.
        long enough = Written() + 16 * 1024;
        while (Written() < enough && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream in(stream, std::ios::binary);
        in.seekg(from);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        long loud = 0;
        for (std::int16_t s : samples)
            if (s > kQuiet || s < -kQuiet) ++loud;
        // A tenth of a second of sound, not a click.
        return loud > 44100 / 10;
    }
    void Tap(const std::string& path) {
        auto object = engine::GameObject::Find(path);
        ASSERT_TRUE(object) << path;
        pointer.TapScreen(engine::ui::CentreOf(object->GetComponent<engine::Selectable>()));
    }
    void Visit(const std::string& scene) {
        engine::SceneManager::LoadScene(scene);
        tw.Frames(3);
        ASSERT_EQ(Scene(), scene);
    }
};

TEST_F(HeardThroughTheSpeaker, ThePromptsOnceARunAndNothingAtAllWithSoundOff) {
    // A fresh installation's first start: the loading screen, its video, then phase selection,
    // which has not started yet when its scene is up. What loading said is let go first.
    LoadContent();
    HeardSince(Written());
    long before = Written();
    tw.Frames(3);
    EXPECT_TRUE(HeardSince(before)) << "the first phase selection of the run said nothing";

    // Back on phase selection in the same run: the child has heard it already.
    Visit("Phase1");
    tw.Frames(1);
    before = Written();
    Visit("PhaseSelect");
    EXPECT_FALSE(HeardSince(before)) << "the prompt played again on a second visit";
    // Asked for, it is said again.
    before = Written();
    Tap("UIBar/Background/Instruction");
    EXPECT_TRUE(HeardSince(before)) << "the instruction button said nothing";

    // A phase canvas introduces its phase.
    before = Written();
    Visit("Phase2");
    EXPECT_TRUE(HeardSince(before)) << "the phase canvas said nothing";

    // A grown-up turns sound off behind the gate.
    Visit("PhaseSelect");
    Tap("UIBar/Settings");
    auto gate = engine::GameObject::Find("UIBar/ParentGate")->GetComponent<ParentGate>();
    engine::Vector2 hold = engine::ui::CentreOf(gate->Button);
    pointer.DownScreen(hold);
    tw.RunFor(ParentGate::kHoldSeconds + 0.1);
    pointer.UpScreen(hold);
    Tap("UIBar/SettingsDialog/Panel/Sound");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("AudioPlaying", 1), 0);
    EXPECT_EQ(engine::GameObject::Find("UIBar/SettingsDialog/Panel/Sound/Label")
                  ->GetComponent<engine::Text>()
                  ->text,
              "Off");
    Tap("UIBar/SettingsDialog/Close");

    // Everything that would sound: a new phase's introduction, the instruction, a sound button.
    before = Written();
    Visit("Phase3");
    Tap("UIBar/Background/Instruction");
    tw.RunFor(1);
    auto button = engine::GameObject::FindGameObjectsWithTag("GameStart").front();
    pointer.TapScreen(engine::ui::CentreOf(button->GetComponent<engine::Selectable>()));
    tw.Frames(5);
    EXPECT_FALSE(HeardSince(before)) << "something sounded with Sound off";
}

}  // namespace
}  // namespace velto::test

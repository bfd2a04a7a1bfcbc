#pragma once
// The app's whole road in a test world: the build's resources and asset host folder, a private data
// folder of its own (a fresh installation), the scenes the executable registers, on the virtual
// clock with the headless backend. The statics that live for a run are put back between tests, as
// a new process would have them.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "app/velto/AppSetup.h"
#include "autoplay/AutoPlayer.h"
#include "content/Word.h"
#include "delivery/Assets.h"
#include "delivery/KeepInstanceAlive.h"
#include "delivery/LoadAssets.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/SceneManager.h"
#include "engine/net/Http.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SecretStore.h"
#include "games/GamesMasterController.h"
#include "menus/GameStartButton.h"
#include "menus/PhaseCanvas.h"
#include "service/Family.h"
#include "service/ServerAPI.h"
#include "service/ServiceSettings.h"
#include "service/UserAccount.h"
#include "harness/TempFolder.h"
#include "tests/support/TestWorld.h"
#include "topbar/InstructionButton.h"

namespace velto::test {

inline void ResetRunStatics() {
    LoadAssets::firstRun = true;
    KeepInstanceAlive::instances.clear();
    GameStartButton::Disable = false;
    GameStartButton::SoundMap.reset();
    GameStartButton::soundAudioClipMap.clear();
    PhaseCanvas::clearIntroAudioPlayed();
    TopBar::InstructionButton::oncePlayInstruction = false;
    Games::GamesMasterController::Phase = -1;
    UserAccount::destroyInstance();
    UserAccount::state = UserAccount::State::Exploring;
    Games::Word::WordsJson.reset();
    ServerAPI::deleteDeviceKey();
    Family::ForgetPickThisRun();
    Family::justRegistered = false;
}

class RoadFixture : public testing::Test {
  protected:
    TestWorld tw;
    TempFolder data;
    engine::HeadlessBackend backend{tw.world, 1920, 1080};

    void SetUp() override {
        VeltoApp::Options options;
        options.dataDir = data.path();
        options.assetHost = std::string("file://") + VELTO_ASSETHOST_DIR;
        options.seed = 5;
        std::string error;
        ASSERT_TRUE(VeltoApp::ApplySettings(options, error)) << error;
        engine::SecretStore::Open(data.path(), engine::SecretBackend::File);
        ResetRunStatics();
        VeltoApp::RegisterScenes();
    }
    void TearDown() override {
        tw.world.Clear();
        ResetRunStatics();
        ServiceSettings::ResetBaseUrl();
        VeltoApp::CloseStores();
    }

    const std::string& Scene() const { return engine::SceneManager::ActiveSceneName(); }

    // Opens the loading scene and runs until the first menu is up.
    void LoadContent() {
        engine::SceneManager::LoadScene("LoadBundles");
        ASSERT_TRUE(tw.RunUntil([&] { return Scene() == "PhaseSelect"; }, 30)) << Scene();
    }

    engine::Ref<Autoplay::AutoPlayer> Autoplayer(int phase, const std::string& sound,
                                                 float wrongShare) {
        Autoplay::AutoPlayConfig config;
        config.phase = phase;
        config.sound = sound;
        config.wrongShare = wrongShare;
        config.seed = 11;
        auto player = Autoplay::AutoPlayer::Create(config);
        player->onFinished = [this](bool ok, const std::string& why) {
            finishedOk = ok;
            finishWhy = why;
        };
        return player;
    }
    // Runs until the autoplayer has finished (on the phase canvas after its sequences).
    void PlayUntilFinished(const engine::Ref<Autoplay::AutoPlayer>& player, double limit = 900) {
        ASSERT_TRUE(tw.RunUntil([&] { return player->finished(); }, limit)) << Scene();
    }

    // Plays on until `done`, giving the network real time each frame: a post the game sent as the
    // sequence ended travels on the wall clock, which the virtual frames outrun on a busy machine.
    bool PlayOnUntil(const std::function<bool()>& done, double wallSeconds = 30) {
        auto until = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<int>(wallSeconds * 1000));
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            tw.world.Step(TestWorld::kFrame);
            engine::Http::Wait(5);
        }
        return true;
    }

    bool finishedOk = false;
    std::string finishWhy;
};

}  // namespace velto::test

#pragma once
// A "Game" scene whose slots hold small scripted mini-games, a fresh data folder, the audio
// player and a fake web service, for playing whole sequences through the controller.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "delivery/Audio.h"
#include "engine/core/SceneManager.h"
#include "engine/net/Http.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Files.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SecretStore.h"
#include "games/CompleteDialog.h"
#include "games/GamesMasterController.h"
#include "games/MiniGames.h"
#include "scenes/GameScene.h"
#include "service/ServiceSettings.h"
#include "service/UserAccount.h"
#include "harness/TempFolder.h"
#include "tests/service/FakeService.h"
#include "tests/support/HeadlessScreen.h"
#include "tests/support/TestWorld.h"
#include "topbar/ActiveSound.h"
#include "topbar/InstructionButton.h"
#include "topbar/TopBarController.h"

namespace velto::test {

using Controller = Games::GamesMasterController;
using GameId = Controller::Game;

// Begins when told to and counts what the controller asks of it.
class ScriptedGame : public Games::VeltoGame {
  public:
    // When false, Begin refuses and the controller skips the game.
    bool canBegin = true;
    int begins = 0;
    int resets = 0;
    bool Begin() override {
        // Counted before the answer is given, so a refused start counts too.
        ++begins;
        return canBegin;
    }
    void Reset() override { ++resets; }

  protected:
    // There is nothing to load, so the game is ready as soon as it wakes.
    void Awake() override { ready = true; }
};

class SequenceFixture : public testing::Test {
  public:
    HeadlessScreen screen{1920, 1080};
    TempFolder folder;
    FakeService service;
    TestWorld w;
    // Filled by the builders while the scene is built, so it is empty before Build and holds no
    // game for the ids in absent.
    std::map<GameId, engine::Ref<ScriptedGame>> games;
    // Games that get no builder at all. Like refusing, this must be filled before Build, which
    // reads both lists once.
    std::vector<GameId> absent;
    // Games that are built but say no when asked to begin.
    std::vector<GameId> refusing;
    engine::Ref<Controller> controller;
    // Names of the scenes asked for, in order. It is static because the registered loaders stay
    // with the scene manager and must not hold on to one test's fixture.
    static inline std::vector<std::string> loaded;

    // The stores are opened in the fresh folder before the account is reset and the scene's
    // objects appear, so nothing is read from an earlier test.
    void SetUp() override {
#ifdef VELTO_TEST_RESOURCES
        engine::Resources::SetRoot(VELTO_TEST_RESOURCES);
#endif
        engine::Files::SetPrivateDataPath(folder.path());
        ASSERT_TRUE(engine::PlayerPrefs::Open(folder.path()));
        engine::SecretStore::Open(folder.path(), engine::SecretBackend::File);
        ASSERT_TRUE(ServiceSettings::SetBaseUrl(service.BaseUrl()));
        // The account is a single shared object; dropping it keeps one test's XP and identity out
        // of the next.
        UserAccount::destroyInstance();
        UserAccount::state = UserAccount::State::Exploring;
        // This name becomes part of the score keys, as in "score-2-ch-tch" for phase 2.
        Controller::ActiveGameStartbutton = "ch-tch";
        auto words = std::make_shared<std::vector<Games::WordPtr>>();
        for (const char* text : {"chip", "chat", "much", "match"}) {
            auto word = std::make_shared<Games::Word>();
            word->word = text;
            // All four words have a picture, so the games that need pictures are not left with an
            // empty list.
            word->hasImage = true;
            words->push_back(word);
        }
        Controller::Words = words;
        // Empty but not null, so the alien words game is handed a real list.
        Controller::AlienWords = std::make_shared<std::vector<Games::WordPtr>>();
        TopBar::ActiveSound::SoundClip = engine::AudioClip::Create("ch", 4410, 1, 44100);
        TopBar::InstructionButton::oncePlayInstruction = false;
        loaded.clear();
        // The scenes the controller may leave for are replaced by loaders that only note their
        // name, so a change of scene can be checked without building one.
        for (const char* scene : {"Phase1", "Phase2", "Phase3", "Phase4", "Phase5", "LoadBundles"})
            engine::SceneManager::Register(scene,
                                           [name = std::string(scene)] { loaded.push_back(name); });
        RegisterGameScene();
        engine::GameObject::Create("Audio")->AddComponent<Audio>();
    }
    void TearDown() override {
        // The builders hold a pointer to this fixture and would call into a dead object if a later
        // scene used them.
        ClearMiniGameBuilders();
        // Requests still under way are stopped before the service address and the stores they may
        // need are taken back.
        engine::Http::CancelAll();
        ServiceSettings::ResetBaseUrl();
        UserAccount::destroyInstance();
        UserAccount::state = UserAccount::State::Exploring;
        engine::PlayerPrefs::Close();
        engine::SecretStore::Close();
    }

    // Has to be called before the sequence ends, since the account's state decides whether the
    // result is posted or kept. The id "p7" is what the post carries as playerId.
    void MakePupil() {
        UserAccount& account = UserAccount::GetInstance();
        UserAccount::state = UserAccount::State::Student;
        account.SetIdentity(
            Student(engine::JsonNode::Parse(R"({"id": "p7", "name": "Ada", "xp": 0})").node));
    }

    void Build(int phase) {
        Controller::Phase = phase;
        for (const Games::MiniGame& registered : Games::MiniGames()) {
            GameId id = registered.Id();
            if (std::find(absent.begin(), absent.end(), id) != absent.end()) {
                SetMiniGameBuilder(id, nullptr);
                continue;
            }
            bool refuse = std::find(refusing.begin(), refusing.end(), id) != refusing.end();
            SetMiniGameBuilder(id, [this, id, refuse](const engine::Ref<engine::GameObject>& go) {
                auto game = go->AddComponent<ScriptedGame>();
                game->canBegin = !refuse;
                games[id] = game;
                return engine::Ref<Games::VeltoGame>(game);
            });
        }
        BuildGameScene();
        controller = w.world.FindObjectOfType<Controller>();
    }
    // Builds the scene and runs until the first game has begun.
    void Start(int phase) {
        Build(phase);
        ASSERT_TRUE(controller);
        ASSERT_TRUE(
            w.RunUntil([&] { return controller->Session && !controller->Session->Games.empty(); },
                       2) ||
            controller->Completing());
    }

    // One answer of the child in the active game, as a mini-game reports it.
    void Answer(bool right) {
        Games::Session::Attempt attempt;
        attempt.Success = right;
        // The attempt is reported before the life changes, because losing the last life ends the
        // sequence and the answer that caused it belongs to the record.
        controller->Notify(attempt);
        if (right)
            controller->GainLife();
        else
            controller->LoseLife();
    }
    // A win with no answer behind it, so the game is recorded without attempts.
    void WinActive() {
        controller->Win();
    }

    // Names in the order of play, repeats included. Skipped games do not appear, as they do not
    // join the session.
    std::vector<std::string> Played() const {
        std::vector<std::string> names;
        for (auto& g : controller->Session->Games)
            names.push_back(g->Name);
        return names;
    }

    // Frames until the controller's routines (and any post) are over.
    void Settle(double seconds = 1) {
        // The division is cut to whole frames, so the time run is never longer than asked.
        int frames = static_cast<int>(seconds / TestWorld::kFrame);
        for (int i = 0; i < frames; ++i) {
            w.Frame();
            // Requests do not follow the virtual clock, so each frame is followed by a wait that
            // lets a reply arrive before the next one.
            engine::Http::Wait(2);
        }
    }

    // Other calls to the service are left out, so the count is that of saved sessions alone.
    std::vector<SeenRequest> Posts() {
        std::vector<SeenRequest> out;
        for (auto& r : service.Seen())
            if (r.path == "/save-session") out.push_back(r);
        return out;
    }
};

}  // namespace velto::test

#pragma once
// The "Game" scene with find the sound and hangman in their slots, on the virtual clock, with a
// small word list the test chooses, private stores in a temporary folder and the explorer user.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/Word.h"
#include "content/WordMedia.h"
#include "delivery/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Files.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SecretStore.h"
#include "games/GamesMasterController.h"
#include "games/findthesound/FindTheSoundScene.h"
#include "games/findthesound/SoundClipNames.h"
#include "games/hangman/HangmanScene.h"
#include "games/session/GameSession.h"
#include "scenes/GameScene.h"
#include "service/UserAccount.h"
#include "harness/TempFolder.h"
#include "tests/support/HeadlessScreen.h"
#include "tests/support/Pointer.h"
#include "tests/support/TestWorld.h"

namespace velto::test {

// Phases 3 to 5 as the games see them: phase 4 has "igh" and "air" as its only three-letter
// spellings, phase 3 has "x" as its only single letter.
inline const char* kTestWordList = R"({"stages": {
  "3": {"ai": {"word": [{"word": "rain", "sounds": "r,ai,n", "has_image": true}]},
        "ee": {"word": []}, "x": {"word": [{"word": "box", "sounds": "b,o,x", "has_image": true}]}},
  "4": {"ai": {"word": [{"word": "train", "sounds": "t,r,ai,n", "has_image": true}]},
        "ee": {"word": [{"word": "teepee", "sounds": "t,ee,p,ee", "has_image": true}]},
        "oa": {"word": []},
        "igh": {"word": [{"word": "light", "sounds": "l,igh,t", "has_image": true}]},
        "air": {"word": []}},
  "5": {"ai-ay-a?e": {"word": [{"word": "cake", "sounds": "c,a*k*e", "has_image": true}]},
        "i?e": {"word": []}, "o?e": {"word": []}}
}})";

// Notes every clip handed to the sound output, with the game time it started at.
struct HeardClip {
    std::string name;
    double at;
};
class HeardClips : public engine::AudioOutput {
  public:
    explicit HeardClips(std::vector<HeardClip>& log) : log_(log) {}
    int Play(const engine::AudioClipPtr& clip, float) override {
        log_.push_back({clip->name, engine::Time::timeAsDouble()});
        return 0;
    }

  private:
    std::vector<HeardClip>& log_;
};

class GameSceneFixture : public testing::Test {
  protected:
    using Controller = Games::GamesMasterController;

    TestWorld tw;
    HeadlessScreen screen{1280, 720};
    TempFolder data;
    Pointer pointer{tw};

    void SetUp() override {
        engine::Resources::SetRoot(VELTO_RESOURCES_DIR);
        engine::Files::SetPrivateDataPath(data.path());
        ASSERT_TRUE(engine::PlayerPrefs::Open(data.path()));
        engine::SecretStore::Open(data.path(), engine::SecretBackend::File);
        UserAccount::destroyInstance();
        engine::AudioSource::SetOutput(std::make_unique<HeardClips>(heard));
        engine::GameObject::Create("AudioPlayer")->AddComponent<Audio>();
        UseWordList(kTestWordList);
        SetMiniGameBuilder(Controller::Game::FindTheSound,
                           [](const engine::Ref<engine::GameObject>& go) {
                               return engine::Ref<Games::VeltoGame>(
                                   Games::FindTheSound::BuildFindTheSoundGame(go));
                           });
        SetMiniGameBuilder(
            Controller::Game::Hangman, [](const engine::Ref<engine::GameObject>& go) {
                return engine::Ref<Games::VeltoGame>(Games::Hangman::BuildHangmanGame(go));
            });
    }
    void TearDown() override {
        tw.world.Clear();
        ClearMiniGameBuilders();
        engine::AudioSource::SetOutput(nullptr);
        Games::FindTheSound::SetSoundClipNameLookup(nullptr);
        Games::WordMedia::SetSource(nullptr, nullptr);
        UserAccount::destroyInstance();
        engine::PlayerPrefs::Close();
        engine::SecretStore::Close();
        Games::Word::WordsJson.reset();
    }

    // Replaces the word list the games draw from, as the loading scene hands one over.
    static void UseWordList(const char* json) {
        auto list = std::make_shared<engine::TextAsset>();
        list->name = "wordlist";
        list->text = json;
        Games::Word::SetJson(list);
    }

    // Chooses a sound the way a phase canvas button does, builds the scene and runs it until the
    // first game has begun.
    void Open(int phase, const std::string& key, std::vector<std::string> wrong = {}) {
        Controller::Phase = phase;
        Controller::ActiveGameStartbutton = key;
        Controller::correctGraphemes.clear();
        for (auto& s : Games::SplitText(key, '-')) {
            std::string spelling = s;
            std::replace(spelling.begin(), spelling.end(), '?', '_');
            Controller::correctGraphemes.push_back(spelling);
        }
        Controller::wrongGraphemes = std::move(wrong);
        Controller::Words =
            std::make_shared<std::vector<Games::WordPtr>>(Games::Word::WordList(phase, key));
        Controller::AlienWords = std::make_shared<std::vector<Games::WordPtr>>();
        BuildGameScene();
        controller = tw.world.FindObjectOfType<Controller>();
        ASSERT_TRUE(controller);
        ASSERT_TRUE(tw.RunUntil(
            [&] { return controller->Session && !controller->Session->Games.empty(); }, 5));
    }

    // Plays the next game in the list now, as the controller would after a win.
    void Play(Controller::Game game) {
        controller->ChangeGame(game);
        tw.Frame();
    }

    std::vector<Games::Session::AttemptPtr> Attempts() const {
        if (!controller->Session || !controller->Session->ActiveGame) return {};
        return controller->Session->ActiveGame->Attempts;
    }

    // How often a clip of that name was heard since the given game time.
    int Heard(const std::string& name, double since = 0) const {
        int n = 0;
        for (auto& h : heard)
            if (h.name == name && h.at >= since) ++n;
        return n;
    }

    engine::Ref<Controller> controller;
    std::vector<HeardClip> heard;
};

}  // namespace velto::test

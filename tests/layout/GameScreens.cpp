// Writes pictures of every game of a sequence mid-play, hangman with a split spelling, the win and
// lose dialogs, the parent gate, the settings dialog and the grown-ups' note, at one screen shape,
// for a person to look at. The world runs on the virtual clock; each picture is drawn in a window.
// Run under a display (xvfb-run), as scripts/screens.sh does:
//   game_screens OUTPUT-FOLDER WIDTHxHEIGHT

#include <cstdio>
#include <iostream>
#include <map>
#include <string>

#include "app/velto/AppSetup.h"
#include "delivery/PlayVideo.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/net/Http.h"
#include "engine/render/Camera.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SecretStore.h"
#include "engine/ui/RectTransform.h"
#include "games/CompleteDialog.h"
#include "games/GamesMasterController.h"
#include "games/MiniGames.h"
#include "games/findthesound/FindTheSoundGame.h"
#include "games/findthesound/SelectableSound.h"
#include "games/hangman/HangmanGame.h"
#include "games/trickywords/TrickyWordsGame.h"
#include "grownups/ParentGate.h"
#include "grownups/SettingsDialog.h"
#include "menus/GameStartButton.h"
#include "service/UserAccount.h"
#include "harness/TempFolder.h"
#include "tests/layout/RightAnswers.h"
#include "topbar/TeacherDialog.h"
#include "topbar/TopBarController.h"

namespace {

using Controller = Games::GamesMasterController;
using Game = Controller::Game;

class Screens {
  public:
    Screens(engine::World& world, engine::SdlBackend& window, std::string out, std::string shape)
        : world_(world), window_(window), out_(std::move(out)), shape_(std::move(shape)) {}

    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            world_.Step(1.0 / 60);
            engine::Http::Wait(0);
        }
    }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            Run(1.0 / 60);
        }
        return done();
    }
    bool Shot(const std::string& name) {
        Run(2.0 / 60);
        window_.Draw();
        std::string file = out_ + "/" + shape_ + "-" + name + ".png";
        bool ok = window_.SaveScreenshot(file);
        window_.Present();
        std::cout << (ok ? "wrote " : "could not write ") << file << std::endl;
        return ok;
    }
    const std::string& Scene() const { return engine::SceneManager::ActiveSceneName(); }

    // Taps the phase canvas's button of a sound and runs until the sequence's first game is up.
    engine::Ref<Controller> OpenSound(int phase, const std::string& button) {
        engine::SceneManager::LoadScene("Phase" + std::to_string(phase));
        Run(1);
        auto start = engine::GameObject::Find(button);
        if (!start) return {};
        start->GetComponent<GameStartButton>()->Clicked("");
        engine::Ref<Controller> controller;
        RunUntil(
            [&] {
                controller = world_.FindObjectOfType<Controller>();
                return Scene() == "Game" && controller && controller->Session &&
                       !controller->Session->Games.empty();
            },
            10);
        return controller;
    }
    // Plays the game for a little while with right answers, as a child would, so the picture
    // shows it mid-play; stops early rather than let it be won.
    void PlayABit(const engine::Ref<Controller>& controller, Game game, double seconds) {
        const int won = controller->CompleteGames;
        velto::test::PlayRightAnswers(
            controller, game, static_cast<int>(seconds * 60), [&] { Run(1.0 / 60); },
            [&] { return controller->CompleteGames > won || controller->ActiveGame != game; });
    }

  private:
    engine::World& world_;
    engine::SdlBackend& window_;
    std::string out_, shape_;
};

}  // namespace

int main(int argc, char** argv) {
    engine::WindowSettings settings;
    if (argc != 3 || std::sscanf(argv[2], "%dx%d", &settings.width, &settings.height) != 2) {
        std::cerr << "usage: game_screens OUTPUT-FOLDER WIDTHxHEIGHT\n";
        return 2;
    }
    velto::test::TempFolder data;
    engine::World world;
    VeltoApp::Options options;
    options.dataDir = data.path();
    options.assetHost = std::string("file://") + VELTO_ASSETHOST_DIR;
    options.seed = 3;
    std::string error;
    if (!VeltoApp::ApplySettings(options, error)) {
        std::cerr << "game_screens: " << error << "\n";
        return 1;
    }
    engine::SecretStore::Open(data.path(), engine::SecretBackend::File);
    // The introduction video has its own pictures; these are of what follows it.
    engine::PlayerPrefs::SetInt(PlayVideo::kPlayedKey, 1);
    VeltoApp::RegisterScenes();
    engine::SdlBackend window(world, settings);
    if (!window.ok()) {
        std::cerr << "game_screens: no window (" << window.failure() << ")\n";
        return 1;
    }
    Screens s(world, window, argv[1], argv[2]);
    bool ok = true;

    engine::SceneManager::LoadScene("LoadBundles");
    if (!s.RunUntil([&] { return s.Scene() == "PhaseSelect"; }, 60)) {
        std::cerr << "game_screens: the content did not load\n";
        return 1;
    }

    // Phase 5's first sound: split spellings ("a_e") in every game.
    auto controller = s.OpenSound(5, "ai-ay-a?e");
    if (!controller) {
        std::cerr << "game_screens: the game did not start\n";
        return 1;
    }
    // How long a child has played each when the picture is taken: long enough for a move or
    // two, short of the game's end (a game not named here: a second).
    const std::map<std::string, double> play{{"FindTheSound", 1.5},   {"Hangman", 2.5},
                                             {"HowLettersWork", 0.8}, {"MatchingPictures", 0},
                                             {"SoundButton", 0.8},    {"PictureMatching", 1.2},
                                             {"AlienWords", 0}};
    int played = 0;
    for (const Games::MiniGame& game : Games::MiniGames()) {
        // The dots count the games played so far, as in a sequence.
        controller->CompleteGames = played++;
        controller->ChangeGame(game.Id());
        s.Run(1);
        auto it = play.find(game.name);
        double seconds = it == play.end() ? 1.0 : it->second;
        if (seconds > 0) s.PlayABit(controller, game.Id(), seconds);
        ok &= s.Shot("7-" + std::to_string(played) + "-" + game.name);
    }
    for (int tries = 0; tries < 12; ++tries) {
        controller->ChangeGame(Game::Hangman);
        s.Run(0.5);
        auto hangman = controller->HangmanGame.As<Games::Hangman::HangmanGame>();
        if (hangman->Sound.find('_') != std::string::npos) break;
    }
    ok &= s.Shot("7-2b-Hangman-split");

    // A wrong tap in find the sound, mid-shake with its cross, then the life it cost.
    controller->ChangeGame(Game::FindTheSound);
    s.Run(1);
    auto find = controller->FindTheSoundGame.As<Games::FindTheSound::FindTheSoundGame>();
    auto camera = find->GetComponent<engine::Camera>();
    for (auto& place : find->placements) {
        auto choice = place->GetComponent<Games::FindTheSound::SelectableSound>();
        if (!choice || choice->isCorrect || !place->activeInHierarchy()) continue;
        engine::Vector3 at = camera->WorldToScreenPoint(place->transform().position());
        engine::Input::QueuePointerDown({at.x, at.y});
        s.Run(1.0 / 60);
        engine::Input::QueuePointerUp({at.x, at.y});
        break;
    }
    s.Run(0.08);
    ok &= s.Shot("7-9-FindTheSound-wrong-tap");
    s.Run(2);
    ok &= s.Shot("7-10-LostLife");

    // Tricky words: a wrong card mid-shake with its cross, then the right card's tick.
    controller->ChangeGame(Games::GameId("TrickyWords"));
    s.Run(1);
    auto tricky = controller->GamesMap[Games::GameId("TrickyWords")]
                      .As<Games::TrickyWords::TrickyWordsGame>();
    auto tapCard = [&](bool right) {
        if (!tricky || !tricky->Heard()) return;
        for (auto& choice : tricky->Choices) {
            if ((choice.word.text == tricky->Heard()->text) != right) continue;
            engine::Rect box = choice.card->GetComponent<engine::RectTransform>()->worldRect();
            engine::Vector2 at{box.x + box.width / 2, box.y + box.height / 2};
            engine::Input::QueuePointerDown(at);
            s.Run(1.0 / 60);
            engine::Input::QueuePointerUp(at);
            return;
        }
    };
    tapCard(false);
    s.Run(0.08);
    ok &= s.Shot("7-11-TrickyWords-wrong-tap");
    s.Run(1.5);
    tapCard(true);
    s.Run(0.3);
    ok &= s.Shot("7-12-TrickyWords-right");

    UserAccount::GetInstance().Identity().SetXP(40);
    // The last game of the sequence is up, and won.
    controller->CompleteGames = controller->PhaseGamesCount.at(5) - 1;
    controller->ChangeGame(Game::FindTheSound);
    s.Run(0.5);
    controller->Win();
    s.Run(1.5);
    ok &= s.Shot("8-1-WinDialog");

    controller = s.OpenSound(4, "igh");
    if (controller) {
        s.Run(1);
        for (int i = 0; i < 3; ++i)
            controller->LoseLife();
        s.Run(1.5);
        ok &= s.Shot("8-2-LoseDialog");
    }

    engine::SceneManager::LoadScene("PhaseSelect");
    s.Run(1);
    auto dialog = engine::GameObject::Find("UIBar/SettingsDialog")->GetComponent<SettingsDialog>();
    dialog->SetDisplay(true);
    s.Run(0.2);
    ok &= s.Shot("9-1-ParentGate");
    auto gate = engine::GameObject::Find("UIBar/ParentGate")->GetComponent<ParentGate>();
    if (gate->call) gate->call();
    s.Run(0.2);
    ok &= s.Shot("9-2-SettingsDialog");
    dialog->SetDisplay(false);

    engine::SceneManager::LoadScene("Phase3");
    s.Run(1);
    TopBar::TopBarController::Instance->TeacherDialog->SetDisplay(true);
    s.Run(0.2);
    ok &= s.Shot("9-3-GrownUpsNote");

    engine::Http::CancelAll();
    world.Clear();
    VeltoApp::CloseStores();
    return ok ? 0 : 1;
}

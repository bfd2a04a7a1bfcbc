// Draws find the sound mid-game and hangman with a button held over the blank into two PNG files,
// for looking at the games as a child would see them. Run under a display (xvfb-run):
//   games_screens RESOURCES WORDLIST OUT_FOLDER

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "content/Word.h"
#include "delivery/Audio.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/storage/Files.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SecretStore.h"
#include "engine/ui/UISystem.h"
#include "games/GamesMasterController.h"
#include "games/findthesound/FindTheSoundScene.h"
#include "games/findthesound/SelectableSound.h"
#include "games/hangman/HangmanScene.h"
#include "scenes/GameScene.h"
#include "tests/games/ShotWindow.h"

namespace {

using Controller = Games::GamesMasterController;

// Asks the main camera at the moment of the call, so a camera has to exist first; pointer events
// are queued in these screen coordinates, not in world units.
engine::Vector2 Screen(engine::Vector3 world) {
    return engine::Vector2(engine::Camera::main()->WorldToScreenPoint(world));
}

// Builds a whole game world, poses it and writes one frame to `out`. Returns 2 when the backend
// did not start, 1 when the frame could not be written and 0 on success.
int Shoot(const std::string& resources, const std::string& wordlist, const std::string& out,
          bool hangman) {
    velto::test::ShotWindow window(resources, 1280, 720);
    if (!window.backend.ok()) {
        std::fprintf(stderr, "games_screens: %s\n", window.backend.failure().c_str());
        return 2;
    }
    engine::World& world = window.world;
    engine::SdlBackend& backend = window.backend;
    velto::test::LoadWordListFile(wordlist);
    engine::GameObject::Create("AudioPlayer")->AddComponent<Audio>();

    // These settings are static members of the controller, so they outlive a world. Each call sets
    // them again, before the scene that reads them is built.
    Controller::Phase = 4;
    Controller::ActiveGameStartbutton = "ai";
    Controller::correctGraphemes = {"ai"};
    Controller::wrongGraphemes = {"ee", "oa", "igh", "ar"};
    Controller::Words =
        std::make_shared<std::vector<Games::WordPtr>>(Games::Word::WordList(4, "ai"));
    // An empty list rather than a null pointer: neither of the two games drawn here is given alien
    // words.
    Controller::AlienWords = std::make_shared<std::vector<Games::WordPtr>>();
    // Both builders are registered whichever picture is wanted, and before the scene is built.
    SetMiniGameBuilder(
        Controller::Game::FindTheSound, [](const engine::Ref<engine::GameObject>& go) {
            return engine::Ref<Games::VeltoGame>(Games::FindTheSound::BuildFindTheSoundGame(go));
        });
    SetMiniGameBuilder(Controller::Game::Hangman, [](const engine::Ref<engine::GameObject>& go) {
        return engine::Ref<Games::VeltoGame>(Games::Hangman::BuildHangmanGame(go));
    });
    BuildGameScene();
    // Lets the scene start up before the controller is looked up. Only the hangman branch then
    // changes the game; the other one draws the game the scene opens with.
    backend.Run(30);
    auto controller = world.FindObjectOfType<Controller>();
    if (hangman) {
        controller->ChangeGame(Controller::Game::Hangman);
        backend.Run(5);
        auto game = controller->HangmanGame.As<Games::Hangman::HangmanGame>();
        // The buttons are keyed by spelling and `Sound` is the right one, so the picture shows the
        // correct button over the blank. `at` throws if that button is absent.
        auto button = game->DistractorButtons.at(game->Sound);
        engine::Vector3 from = button->transform().position();
        engine::Vector3 to =
            game->Placeholders.front()->transform().position() + engine::Vector3(0.5f, 0.3f, 0);
        // No matching pointer-up is queued in this branch, so the button is still held when the
        // picture is taken.
        engine::Input::QueuePointerDown(Screen(from));
        backend.Run(1);
        // Each step covers a tenth of the way and gets its own frame, so the button is dragged
        // rather than jumped: i = 1 is 10% along and i = 10 is exactly `to`.
        for (int i = 1; i <= 10; ++i) {
            engine::Input::QueuePointerMove(
                Screen(from + (to - from) * (static_cast<float>(i) / 10)));
            backend.Run(1);
        }
    } else {
        auto game = controller->FindTheSoundGame.As<Games::FindTheSound::FindTheSoundGame>();
        int taps = 0;
        for (auto& choice : game->placements) {
            auto s = choice->GetComponent<Games::FindTheSound::SelectableSound>();
            // Wrong choices are passed over, and after two right ones the rest are too, which
            // leaves the game unfinished if it has more.
            if (!s->isCorrect || taps == 2) continue;
            engine::Input::QueuePointerDown(Screen(choice->transform().position()));
            backend.Run(1);
            // The release goes into a later frame than the press, so the game sees a full tap.
            engine::Input::QueuePointerUp(Screen(choice->transform().position()));
            backend.Run(1);
            ++taps;
        }
        backend.Run(30);
    }
    // The result is held back until the world is cleared and the stores are closed, so a failed
    // picture gets the same cleanup and the next call starts afresh.
    bool ok = backend.Run(1, out);
    world.Clear();
    engine::PlayerPrefs::Close();
    engine::SecretStore::Close();
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: games_screens RESOURCES WORDLIST OUT_FOLDER\n");
        return 2;
    }
    std::string out = argv[3];
    // The second picture is drawn even if the first fails. The first failure decides the exit
    // code: 1 and then 2 gives 1, while 0 and then 2 gives 2.
    int a = Shoot(argv[1], argv[2], out + "/findthesound.png", false);
    int b = Shoot(argv[1], argv[2], out + "/hangman.png", true);
    return a != 0 ? a : b;
}

// Draws how letters work with a tile held over its letters, and alien words with the word half
// way to the mascot's mouth and with the book open under it, into PNG files (16:9, and two on a
// 4:3 screen), for looking at the games as a child would see them. Run under a display
// (xvfb-run):
//   letters_screens RESOURCES WORDLIST OUT_FOLDER

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "content/Word.h"
#include "delivery/Audio.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/Files.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SecretStore.h"
#include "engine/ui/UISystem.h"
#include "games/GamesMasterController.h"
#include "games/alienwords/AlienWordsGame.h"
#include "games/alienwords/AlienWordsScene.h"
#include "games/alienwords/AlienWordsWord.h"
#include "games/howletterswork/DraggableSound.h"
#include "games/howletterswork/HowLettersWorkGame.h"
#include "games/howletterswork/HowLettersWorkScene.h"
#include "scenes/GameScene.h"
#include "tests/games/ShotWindow.h"

namespace {

using Controller = Games::GamesMasterController;
using engine::Vector3;

// The result depends on the window as well as the camera, so the same world point lands on
// different pixels in the 16:9 and 4:3 pictures. It is therefore worked out afresh in each shot.
engine::Vector2 Screen(Vector3 world) {
    return engine::Vector2(engine::Camera::main()->WorldToScreenPoint(world));
}

// Presses at `from`, moves in ten steps to `to` and keeps holding there.
void HoldAt(engine::SdlBackend& backend, Vector3 from, Vector3 to) {
    // The press gets a frame of its own before the first move, so the object under the pointer is
    // picked up where it stands.
    engine::Input::QueuePointerDown(Screen(from));
    backend.Run(1);
    for (int i = 1; i <= 10; ++i) {
        // Always measured from the starting point, not from the last step, so no rounding adds up:
        // i = 5 is half way and i = 10 is exactly `to`.
        engine::Input::QueuePointerMove(Screen(from + (to - from) * (static_cast<float>(i) / 10)));
        backend.Run(1);
    }
    // Extra frames with the pointer still down let the game react to the final position, such as
    // lighting covered letters, before the picture is taken.
    backend.Run(3);
}

using Pose = std::function<void(engine::SdlBackend&, const engine::Ref<Controller>&)>;

// Sets up one world of the given size, lets `pose` bring it into the wanted state and writes the
// next frame to `out`. Returns 2 if the backend did not start, 1 if writing failed and 0
// otherwise.
int Shoot(const std::string& resources, const std::string& wordlist, const std::string& out,
          const Pose& pose, int width = 1280, int height = 720) {
    velto::test::ShotWindow window(resources, width, height);
    if (!window.backend.ok()) {
        std::fprintf(stderr, "letters_screens: %s\n", window.backend.failure().c_str());
        return 2;
    }
    engine::World& world = window.world;
    engine::SdlBackend& backend = window.backend;
    velto::test::LoadWordListFile(wordlist);
    engine::GameObject::Create("AudioPlayer")->AddComponent<Audio>();

    // Static settings that survive from one shot to the next, so each call fills them in again
    // before the scene is built.
    Controller::Phase = 4;
    Controller::ActiveGameStartbutton = "ai";
    Controller::correctGraphemes = {"ai"};
    Controller::wrongGraphemes = {"ee", "oa", "igh", "ar"};
    Controller::Words =
        std::make_shared<std::vector<Games::WordPtr>>(Games::Word::WordList(4, "ai"));
    // Unlike the ordinary words above, these feed the alien words game, which some of the poses
    // switch to.
    Controller::AlienWords =
        std::make_shared<std::vector<Games::WordPtr>>(Games::Word::AlienWordList(4, "ai"));
    // Registered before the scene is built, so the later `ChangeGame` in a pose finds a builder
    // for its game.
    SetMiniGameBuilder(Controller::Game::HowLettersWork,
                       [](const engine::Ref<engine::GameObject>& go) {
                           return engine::Ref<Games::VeltoGame>(
                               Games::HowLettersWork::BuildHowLettersWorkGame(go));
                       });
    SetMiniGameBuilder(Controller::Game::AlienWords, [](const engine::Ref<engine::GameObject>& go) {
        return engine::Ref<Games::VeltoGame>(Games::AlienWords::BuildAlienWordsGame(go));
    });
    BuildGameScene();
    // The scene runs for a while first, so the controller passed to the pose has been through its
    // start-up.
    backend.Run(30);
    // The pose returns with the pointer still down, and the frame written next shows the object
    // being held.
    pose(backend, world.FindObjectOfType<Controller>());
    // Kept in a variable so that the world is cleared and the stores are closed whether or not the
    // picture was written.
    bool ok = backend.Run(1, out);
    world.Clear();
    engine::PlayerPrefs::Close();
    engine::SecretStore::Close();
    return ok ? 0 : 1;
}

// A tile of the word's vowel sound held over its letters.
void TileOverLetters(engine::SdlBackend& backend, const engine::Ref<Controller>& controller) {
    controller->ChangeGame(Controller::Game::HowLettersWork);
    // The new game needs some frames to lay out its word and tiles before they are read below.
    backend.Run(5);
    auto game = controller->HowLettersWorkGame.As<Games::HowLettersWork::HowLettersWorkGame>();
    auto word = game->CurrentWord();
    for (auto& sound : word->Sounds) {
        // Looks for the "ai" sound in the word, then for the first slot carrying the same
        // spelling. The first pair found is used; if there is none, nothing is held and the
        // picture shows the game at rest.
        if (sound->sound != "ai") continue;
        for (auto& tile : game->Slots()) {
            // A slot can be without a word, so that is checked before its spelling is read.
            if (!tile->word() || tile->word()->word != "ai") continue;
            auto first = sound->Letters.front()->GetComponent<engine::SpriteRenderer>();
            auto last = sound->Letters.back()->GetComponent<engine::SpriteRenderer>();
            // The middle between the outer edges of the sound's letters, which differ in width: a
            // left edge at 1 and a right edge at 3 give x = 2. The tile's own z is kept, so it
            // moves only across the picture.
            Vector3 to{(first->bounds().min().x + last->bounds().max().x) / 2,
                       first->transform().position().y, tile->transform().position().z};
            HoldAt(backend, tile->transform().position(), to);
            return;
        }
    }
}

// Holds the game's word on its way to the mascot's mouth when `toMouth` is set, and over the book
// otherwise.
void AlienWordTo(engine::SdlBackend& backend, const engine::Ref<Controller>& controller,
                 bool toMouth) {
    controller->ChangeGame(Controller::Game::AlienWords);
    backend.Run(5);
    auto game = controller->AlienWordsGame.As<Games::AlienWords::AlienWordsGame>();
    auto word = game->GameWord;
    Vector3 from = word->transform().position();
    // The centre of the mascot's circle collider stands for the mouth, rather than the position of
    // the mascot object itself.
    Vector3 mouth = game->Zibbo->GetComponent<engine::CircleCollider2D>()->bounds().center;
    // Both targets take the word's z, so the drag stays in the word's own plane.
    mouth.z = from.z;
    Vector3 book = game->Book->transform().position();
    book.z = from.z;
    // The mouth is approached only half way: from x = 0 to a mouth at x = 6 the word stops at 3.
    // The book is reached completely.
    HoldAt(backend, from, toMouth ? from + (mouth - from) * 0.5f : book);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: letters_screens RESOURCES WORDLIST OUT_FOLDER\n");
        return 2;
    }
    std::string out = argv[3];
    // The elements of a braced list are evaluated in order, so all five shots run one after
    // another, and a failed one does not stop those after it.
    int results[] = {
        Shoot(argv[1], argv[2], out + "/howletterswork.png", TileOverLetters),
        Shoot(argv[1], argv[2], out + "/alienwords-mouth.png",
              [](engine::SdlBackend& b, const engine::Ref<Controller>& c) {
                  AlienWordTo(b, c, true);
              }),
        Shoot(argv[1], argv[2], out + "/alienwords-book.png",
              [](engine::SdlBackend& b, const engine::Ref<Controller>& c) {
                  AlienWordTo(b, c, false);
              }),
        // A 4:3 tablet puts the mascot nearer the middle.
        Shoot(argv[1], argv[2], out + "/howletterswork-4x3.png", TileOverLetters, 1024, 768),
        Shoot(
            argv[1], argv[2], out + "/alienwords-4x3.png",
            [](engine::SdlBackend& b, const engine::Ref<Controller>& c) {
                AlienWordTo(b, c, true);
            },
            1024, 768),
    };
    // The exit code is that of the first shot that failed, in the order of the list.
    for (int r : results)
        if (r != 0) return r;
    return 0;
}

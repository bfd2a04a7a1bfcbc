// Draws the two picture games mid-play into PNG files, for looking at them as a child would see
// them: matching pictures with a word held over the picture, picture matching with one word
// matched and another held over a picture. Each is drawn on a 16:9 and on a 4:3 screen. Run under
// a display (xvfb-run):
//   picture_screens RESOURCES BUNDLE OUT_FOLDER

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>

#include "content/Word.h"
#include "content/WordMedia.h"
#include "delivery/Assets.h"
#include "delivery/Audio.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/storage/Files.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SecretStore.h"
#include "engine/ui/UISystem.h"
#include "games/GamesMasterController.h"
#include "games/matchingpictures/MatchingPicturesScene.h"
#include "games/picturematching/PictureMatchingScene.h"
#include "scenes/GameScene.h"
#include "tests/games/ShotWindow.h"

namespace {

using Controller = Games::GamesMasterController;
using Games::MatchingPictures::MatchablePicture;
using Games::MatchingPictures::MatchableWord;

// Queued pointer events take screen positions while the game's objects have world positions. The
// main camera does the conversion, so it must exist before the first drag.
engine::Vector2 Screen(engine::Vector3 world) {
    return engine::Vector2(engine::Camera::main()->WorldToScreenPoint(world));
}

// The middle of the collider is used because the letters need not be centred on the word's own
// position; the depth still comes from the word.
engine::Vector3 Grab(const MatchableWord& word) {
    auto b = word.GetComponent<engine::BoxCollider2D>()->bounds();
    return {b.center.x, b.center.y, word.transform().position().z};
}

// Drags the word onto `to`; lets go unless told to hold it there.
void DragWord(engine::SdlBackend& backend, const MatchableWord& word, engine::Vector3 to,
              bool release) {
    // Taken once before the drag, since the collider moves along with the word and a fresh reading
    // would shift the path.
    engine::Vector3 from = Grab(word);
    engine::Input::QueuePointerDown(Screen(from));
    // Each queued event gets a run of its own, so that the press, every step of the move and the
    // release are handled one after another.
    backend.Run(1);
    for (int i = 1; i <= 10; ++i) {
        engine::Input::QueuePointerMove(Screen(from + (to - from) * (static_cast<float>(i) / 10)));
        backend.Run(1);
    }
    // Extra runs let the picture notice the word lying on it before the release, or before the
    // screen is drawn when the word is held.
    backend.Run(3);
    if (!release) return;
    engine::Input::QueuePointerUp(Screen(to));
    backend.Run(1);
}

// Finds a word that is still free and either belongs to the picture or, with false, does not.
// Placed words are skipped because they are frozen. The result is empty when none fits, and the
// callers dereference it directly, so they have to ask for a word that exists.
template <class Game>
engine::Ref<MatchableWord> WordFor(const Game& game, const MatchablePicture& picture, bool right) {
    for (auto& w : game.WordObjects)
        if ((w->Word == picture.Word) == right && !w->Frozen) return w;
    return {};
}

// Sets up a whole game from nothing, plays it to the wanted moment and writes one picture. Returns
// 0 on success, 1 if the drawing failed and 2 if the window or the bundle could not be opened.
// With three it plays picture matching, otherwise matching pictures.
int Shoot(const std::string& resources, const std::string& bundle, const std::string& out,
          int width, int height, bool three) {
    velto::test::ShotWindow window(resources, width, height);
    if (!window.backend.ok()) {
        std::fprintf(stderr, "picture_screens: %s\n", window.backend.failure().c_str());
        return 2;
    }
    engine::World& world = window.world;
    engine::SdlBackend& backend = window.backend;
    // The word list, images and sounds are all fetched through Assets, so the bundle has to be
    // there before the media source and the list are set.
    Assets::Bundle = AssetBundle::LoadFromFile(bundle);
    if (!Assets::Bundle) {
        std::fprintf(stderr, "picture_screens: no asset bundle at %s\n", bundle.c_str());
        return 2;
    }
    Games::WordMedia::SetSource(&Assets::GetWordImage, &Assets::GetWordAudio);
    Games::Word::SetJson(Assets::GetWordJson());
    engine::GameObject::Create("AudioPlayer")->AddComponent<Audio>();

    // These statics stand in for the choices made before a game starts. WordList reads the list
    // set by SetJson, so it has to come after that call.
    Controller::Phase = 3;
    Controller::ActiveGameStartbutton = "sh";
    Controller::correctGraphemes = {"sh"};
    Controller::wrongGraphemes = {"ch", "th"};
    Controller::Words =
        std::make_shared<std::vector<Games::WordPtr>>(Games::Word::WordList(3, "sh"));
    Controller::AlienWords = std::make_shared<std::vector<Games::WordPtr>>();
    // Both builders are registered before the scene is built, so that the controller has the two
    // games in their slots when it is asked to change.
    SetMiniGameBuilder(Controller::Game::MatchingPictures,
                       [](const engine::Ref<engine::GameObject>& go) {
                           return engine::Ref<Games::VeltoGame>(
                               Games::MatchingPictures::BuildMatchingPicturesGame(go));
                       });
    SetMiniGameBuilder(Controller::Game::PictureMatching,
                       [](const engine::Ref<engine::GameObject>& go) {
                           return engine::Ref<Games::VeltoGame>(
                               Games::PictureMatching::BuildPictureMatchingGame(go));
                       });
    BuildGameScene();
    backend.Run(30);
    auto controller = world.FindObjectOfType<Controller>();
    if (three) {
        controller->ChangeGame(Controller::Game::PictureMatching);
        backend.Run(5);
        auto game =
            controller->PictureMatchingGame.As<Games::PictureMatching::PictureMatchingGame>();
        auto& first = *game->orderedPictureObjects[0];
        DragWord(backend, *WordFor(*game, first, true), first.transform().position(), true);
        // The next drag has to wait for this, because words are locked while one is being sounded
        // out.
        backend.Run(400);  // the sounding out
        // The first picture is already matched, so another one is taken. Of the two words left,
        // one belongs to this picture and the other does not, so a wrong word can be found.
        auto& second = *game->orderedPictureObjects[2];
        DragWord(backend, *WordFor(*game, second, false), second.transform().position(), false);
    } else {
        controller->ChangeGame(Controller::Game::MatchingPictures);
        backend.Run(5);
        auto game =
            controller->MatchingPicturesGame.As<Games::MatchingPictures::MatchingPicturesGame>();
        auto& picture = *game->PictureObjects[0];
        DragWord(backend, *WordFor(*game, picture, true), picture.transform().position(), false);
    }
    bool ok = backend.Run(1, out);
    // The scene's objects go before the bundle that their pictures and sounds came from, and the
    // stores are closed so that the next shot starts anew.
    world.Clear();
    Assets::Bundle.reset();
    engine::PlayerPrefs::Close();
    engine::SecretStore::Close();
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: picture_screens RESOURCES BUNDLE OUT_FOLDER\n");
        return 2;
    }
    std::string out = argv[3];
    int worst = 0;
    // Two sizes with two games each give four files, such as matchingpictures-wide.png and
    // picturematching-square.png.
    for (auto [w, h, name] : {std::tuple{1280, 720, "wide"}, std::tuple{1024, 768, "square"}}) {
        // Keeping the highest result lets the remaining shots run after a failure, and the exit
        // code is 0 only if all of them succeeded.
        worst = std::max(worst, Shoot(argv[1], argv[2], out + "/matchingpictures-" + name + ".png",
                                      w, h, false));
        worst = std::max(
            worst, Shoot(argv[1], argv[2], out + "/picturematching-" + name + ".png", w, h, true));
    }
    return worst;
}

// Draws the "Game" scene with the top bar in a window and writes a PNG of it, for looking at the
// layout: game_scene_shot FILE [PHASE]. Mini-games that are not in the scene yet are stood in for
// by one that lays out a word, so the picture shows a game being played.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "content/PhaseColor.h"
#include "delivery/Audio.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Files.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/UISystem.h"
#include "scenes/GameScene.h"
#include "topbar/ActiveSound.h"

namespace {

// A mini-game with nothing to play: it lays out the first word of the shared list when it begins
// and takes it away on a reset. It reads Words and Phase from the controller's statics, so main
// has to fill both before the scene starts.
class WordOnShow : public Games::VeltoGame {
  public:
    bool Begin() override {
        auto tiles = engine::GameObject::Create("Tiles", &transform());
        tiles->transform().SetLocalPosition({1.5f, -1, 10});
        tiles->transform().SetLocalScale({2.5f, 2.5f, 1});
        auto word = (*Games::GamesMasterController::Words)[0];
        // The tiles take the colours of the phase being pictured, so the phase argument changes
        // the picture.
        word->FillTransform(tiles, PhaseColor::factory(Games::GamesMasterController::Phase));
        // True tells the controller that the game has begun; a game that returns false is skipped.
        return true;
    }
    void Reset() override {
        // Only the tiles go. The controller also hangs the mascot under the active game, and that
        // child has to survive.
        for (auto* child : transform().children())
            if (child->gameObject().name() == "Tiles") engine::Destroy(child->gameObjectRef());
    }

  protected:
    // Nothing has to be loaded first, so the game is ready from the start.
    void Awake() override { ready = true; }
};

}  // namespace

// Exit code 2 means that no file was named, 1 that the window or the picture failed, and 0 that
// the picture was written. The stores and the controller's statics are set up before the scene is
// built, because its objects read them as they start.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: game_scene_shot FILE [PHASE]\n";
        return 2;
    }
    std::string file = argv[1];
    int phase = argc > 2 ? std::atoi(argv[2]) : 3;

    engine::World world;
    engine::SdlBackend backend(world, engine::WindowSettings{});
    if (!backend.ok()) {
        std::cerr << backend.failure() << "\n";
        return 1;
    }
    engine::Resources::SetRoot(VELTO_TEST_RESOURCES);
    // The folder is under TMPDIR, or under /tmp when that is unset. It is not removed afterwards,
    // so stored preferences carry over from one run to the next.
    std::string data =
        std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/velto-shot";
    std::filesystem::create_directories(data);
    engine::Files::SetPrivateDataPath(data);
    engine::PlayerPrefs::Open(data);
    // The result is not needed; the call puts the UI system into the world before the scene brings
    // its interface.
    world.GetSubsystem<engine::UISystem>();

    Games::GamesMasterController::Phase = phase;
    auto word = std::make_shared<Games::Word>();
    word->word = "chip";
    word->sounds = {"ch", "i", "p"};
    word->hasImage = true;
    Games::GamesMasterController::Words = std::make_shared<std::vector<Games::WordPtr>>(1, word);
    // 4410 samples at 44100 Hz are a tenth of a second of sound, enough to stand as the chosen
    // clip.
    TopBar::ActiveSound::SoundClip = engine::AudioClip::Create("ch", 4410, 1, 44100);
    // FindTheSound opens the sequence, so replacing this one game is enough to get a game on
    // screen. The builder is set before BuildGameScene, which uses it to fill the game's slot.
    SetMiniGameBuilder(Games::GamesMasterController::Game::FindTheSound,
                       [](const engine::Ref<engine::GameObject>& go) {
                           return engine::Ref<Games::VeltoGame>(go->AddComponent<WordOnShow>());
                       });
    engine::GameObject::Create("Audio")->AddComponent<Audio>();
    BuildGameScene();
    if (!backend.Run(90, file)) {
        std::cerr << "the screenshot " << file << " was not written\n";
        return 1;
    }
    return 0;
}

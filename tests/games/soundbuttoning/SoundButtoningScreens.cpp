// Draws sound buttoning mid-play into PNG files, for looking at the game as a child would see it.
// Run under a display (xvfb-run):
//   soundbuttoning_screens RESOURCES WORDLIST OUT_FOLDER
// held.png: "night" with n found (its dot) and the "*" button held under i, g and h, which light
// up; marks.png: "shell" with sh and e found (a line under sh, a dot under e) and the "." button
// on its way to the first l; long.png: "elephant" on a 4:3 screen with the "-" button under ph.

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "content/Word.h"
#include "delivery/Audio.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/storage/Files.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SecretStore.h"
#include "engine/ui/UISystem.h"
#include "games/GamesMasterController.h"
#include "games/findthesound/FindTheSoundScene.h"
#include "games/soundbuttoning/SoundButtonWord.h"
#include "games/soundbuttoning/SoundButtoningScene.h"
#include "scenes/GameScene.h"
#include "tests/games/ShotWindow.h"

namespace {

using Controller = Games::GamesMasterController;
using Games::SoundButtoning::SoundButton;
using Games::SoundButtoning::SoundButtoningGame;

engine::Vector2 Screen(engine::Vector3 world) {
    return engine::Vector2(engine::Camera::main()->WorldToScreenPoint(world));
}

struct Shot {
    int phase;
    std::string key;
    std::string word;
    // Drops made first: symbol, first letter, letter count.
    struct Drop {
        std::string symbol;
        int first, count;
    };
    std::vector<Drop> found;
    Drop held;
    // How far along the way the held button is.
    float along = 1;
    int width = 1280, height = 720;
};

engine::Vector3 Under(const SoundButtoningGame& game, int first, int count) {
    engine::Vector3 sum;
    const auto& letters = game.TargetWord->getLetters();
    for (int i = first; i < first + count; ++i)
        sum += letters.at(static_cast<size_t>(i))->transform().position();
    engine::Vector3 at = sum / static_cast<float>(count);
    return {at.x, at.y - 3.25f, at.z};
}

engine::Ref<SoundButton> ButtonOf(const SoundButtoningGame& game, const std::string& symbol) {
    for (auto& button : game.Buttons)
        if (button && button->Symbol == symbol) return button;
    return {};
}

void Move(engine::SdlBackend& backend, engine::Vector3 from, engine::Vector3 to, float along) {
    engine::Input::QueuePointerDown(Screen(from));
    backend.Run(1);
    for (int i = 1; i <= 10; ++i) {
        engine::Input::QueuePointerMove(
            Screen(from + (to - from) * (along * static_cast<float>(i) / 10)));
        backend.Run(1);
    }
    backend.Run(3);
}

int Take(const std::string& resources, const std::string& wordlist, const std::string& out,
         const Shot& shot) {
    velto::test::ShotWindow window(resources, shot.width, shot.height);
    if (!window.backend.ok()) {
        std::fprintf(stderr, "soundbuttoning_screens: %s\n", window.backend.failure().c_str());
        return 2;
    }
    engine::World& world = window.world;
    engine::SdlBackend& backend = window.backend;
    velto::test::LoadWordListFile(wordlist);
    engine::GameObject::Create("AudioPlayer")->AddComponent<Audio>();

    Controller::Phase = shot.phase;
    Controller::ActiveGameStartbutton = shot.key;
    Controller::correctGraphemes = {shot.key};
    Controller::wrongGraphemes = {"ee", "oa", "ar"};
    // The one word of the picture, so the game's shuffle cannot choose another.
    auto words = std::make_shared<std::vector<Games::WordPtr>>();
    for (auto& w : Games::Word::WordList(shot.phase, shot.key))
        if (w->word == shot.word) words->push_back(w);
    if (words->empty()) {
        std::fprintf(stderr, "soundbuttoning_screens: no \"%s\" in phase %d \"%s\"\n",
                     shot.word.c_str(), shot.phase, shot.key.c_str());
        return 2;
    }
    Controller::Words = words;
    Controller::AlienWords = std::make_shared<std::vector<Games::WordPtr>>();
    SetMiniGameBuilder(
        Controller::Game::FindTheSound, [](const engine::Ref<engine::GameObject>& go) {
            return engine::Ref<Games::VeltoGame>(Games::FindTheSound::BuildFindTheSoundGame(go));
        });
    SetMiniGameBuilder(Controller::Game::SoundButton,
                       [](const engine::Ref<engine::GameObject>& go) {
                           return engine::Ref<Games::VeltoGame>(
                               Games::SoundButtoning::BuildSoundButtoningGame(go));
                       });
    BuildGameScene();
    backend.Run(30);
    auto controller = world.FindObjectOfType<Controller>();
    controller->ChangeGame(Controller::Game::SoundButton);
    backend.Run(5);
    auto game = controller->SoundButtoningGame.As<SoundButtoningGame>();
    for (auto& drop : shot.found) {
        auto button = ButtonOf(*game, drop.symbol);
        engine::Vector3 to = Under(*game, drop.first, drop.count);
        Move(backend, button->transform().position(), to, 1);
        engine::Input::QueuePointerUp(Screen(to));
        backend.Run(20);
    }
    auto button = ButtonOf(*game, shot.held.symbol);
    Move(backend, button->transform().position(), Under(*game, shot.held.first, shot.held.count),
         shot.along);
    bool ok = backend.Run(1, out);
    world.Clear();
    engine::PlayerPrefs::Close();
    engine::SecretStore::Close();
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: soundbuttoning_screens RESOURCES WORDLIST OUT_FOLDER\n");
        return 2;
    }
    std::string out = argv[3];
    Shot held{3, "igh", "night", {{".", 0, 1}}, {"*", 1, 3}};
    Shot marks{3, "sh", "shell", {{"-", 0, 2}, {".", 2, 1}}, {".", 3, 1}, 0.6f};
    Shot longWord{5, "f-ph", "elephant", {{".", 0, 1}, {".", 1, 1}}, {"-", 3, 2}, 1, 1024, 768};
    int failed = 0;
    for (auto& [name, shot] : {std::pair{"held", held}, {"marks", marks}, {"long", longWord}})
        if (int status = Take(argv[1], argv[2], out + "/" + name + ".png", shot)) failed = status;
    return failed;
}

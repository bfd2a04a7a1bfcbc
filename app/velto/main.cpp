// velto: the phonics game. Opens the window (or runs headless), starts at the loading scene and,
// with --autoplay, lets the autoplayer play whole sequences and print their records.

#include <cstdio>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/velto/AppSetup.h"
#include "app/velto/CommandLine.h"
#include "autoplay/AutoPlayer.h"
#include "autoplay/Monkey.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"

namespace {

// Returns the status it was given, so a caller can print and leave in one statement. Callers pass
// 2 when options or settings are refused before a backend exists; the default 1 covers the window
// and failures of the run itself.
int Fail(const std::string& why, int status = 1) {
    std::cerr << "velto: " << why << "\n";
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Application::PinLocalTimeZone();
    using namespace VeltoApp;
    Options options;
    std::string error;
    if (!ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), ProcessEnvironment,
                          options, error))
        return Fail(error, 2);
    if (options.help) {
        std::cout << Usage();
        return 0;
    }
    if (options.headless && !options.autoplay && options.frames < 0)
        return Fail(
            "--headless runs until --frames N have passed or --autoplay has played; give one", 2);

    engine::World world;
    if (!ApplySettings(options, error)) return Fail(error, 2);
    RegisterScenes();
    if (!engine::SceneManager::SceneExists(options.scene))
        return Fail("there is no scene \"" + options.scene + "\"", 2);

    std::unique_ptr<engine::HeadlessBackend> headless;
    std::unique_ptr<engine::SdlBackend> window;
    bool sized = options.windowWidth > 0 && options.windowHeight > 0;
    if (options.headless) {
        headless = sized ? std::make_unique<engine::HeadlessBackend>(world, options.windowWidth,
                                                                     options.windowHeight)
                         : std::make_unique<engine::HeadlessBackend>(world);
    } else {
        engine::WindowSettings settings;
        if (sized) {
            settings.width = options.windowWidth;
            settings.height = options.windowHeight;
        }
        settings.fullscreen = options.fullscreen;
        window = std::make_unique<engine::SdlBackend>(world, settings);
        if (!window->ok())
            return Fail("no window could be opened (" + window->failure() +
                        "); run with --headless, or use `make run`, which falls back to it");
    }
    auto quit = [&] {
        if (headless) headless->Quit();
        if (window) window->Quit();
    };

    bool autoplayOk = true;
    std::string autoplayWhy;
    engine::Ref<Autoplay::AutoPlayer> player;
    if (options.autoplay) {
        Autoplay::AutoPlayConfig config;
        config.sequences = options.sequences;
        config.wrongShare = options.wrongShare;
        config.phase = options.autoplayPhase;
        config.sound = options.autoplaySound;
        config.pupil = options.autoplayPupil;
        config.teacherEmail = options.autoplayTeacherEmail;
        config.teacherPassword = options.autoplayTeacherPassword;
        config.parentEmail = options.autoplayParentEmail;
        config.parentPassword = options.autoplayParentPassword;
        config.child = options.autoplayChild;
        config.seed = options.seed ? *options.seed : std::random_device{}();
        // A screenshot of an autoplayed run shows the last sequence's completion dialog.
        if (!options.screenshot.empty()) config.stopOnDialogAfter = 1.5f;
        player = Autoplay::AutoPlayer::Create(config);
        player->onSequence = [](const Autoplay::SequenceResult& r) {
            std::cout << r.record.Dump() << std::endl;
        };
        player->onFinished = [&](bool ok, const std::string& why) {
            autoplayOk = ok;
            autoplayWhy = why;
            quit();
        };
    }

    std::string stuckScene;
    engine::Ref<Autoplay::Monkey> monkey;
    if (options.monkey) {
        Autoplay::MonkeyConfig config;
        config.seed = options.seed ? *options.seed : std::random_device{}();
        // The monkey starts where a child does, so that the content is loaded, and goes on to
        // the chosen scene from there.
        config.startScene = options.scene;
        // Given in the environment, never on the command line where every user could read it.
        if (auto space = options.monkeyTeacher.find(' '); space != std::string::npos) {
            config.teacherEmail = options.monkeyTeacher.substr(0, space);
            config.teacherPassword = options.monkeyTeacher.substr(space + 1);
        }
        options.scene = "LoadBundles";
        monkey = Autoplay::Monkey::Create(config);
        monkey->onStuck = [&](const std::string& scene) {
            stuckScene = scene;
            quit();
        };
    }

    engine::SceneManager::LoadScene(options.scene);
    bool screenshotOk = true;
    if (headless) {
        headless->Run(options.frames);
    } else {
        screenshotOk = window->Run(options.frames, options.screenshot);
    }

    int status = 0;
    if (player) {
        std::cout << player->Summary() << std::endl;
        bool stoppedByFrames = !player->finished();
        if (!autoplayOk) status = Fail("autoplay stopped: " + autoplayWhy);
        if (stoppedByFrames) std::cerr << "velto: stopped after " << options.frames << " frames\n";
    }
    if (monkey) {
        if (!stuckScene.empty())
            status =
                Fail("monkey: stuck on the scene \"" + stuckScene + "\": it did not change for " +
                     std::to_string(static_cast<int>(monkey->config.stuckSeconds)) + " s of play");
        std::cout << monkey->Report() << monkey->Summary() << std::endl;
    }
    if (!screenshotOk)
        status = Fail("the screenshot \"" + options.screenshot + "\" was not written");
    world.Clear();
    CloseStores();
    return status;
}

#pragma once
// What every tool that pictures a game starts from: a software-drawn window of the asked size over
// a fresh world, the UI system, the app's resources, and the stores in a throwaway folder.

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "content/Word.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Files.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SecretStore.h"
#include "engine/ui/UISystem.h"
#include "harness/TempFolder.h"

namespace velto::test {

class ShotWindow {
  public:
    ShotWindow(const std::string& resources, int width, int height)
        : backend(world, Settings(width, height)) {
        if (!backend.ok()) return;
        world.GetSubsystem<engine::UISystem>();
        engine::Resources::SetRoot(resources);
        engine::Files::SetPrivateDataPath(data_.path());
        engine::PlayerPrefs::Open(data_.path());
        engine::SecretStore::Open(data_.path(), engine::SecretBackend::File);
    }

  private:
    // First, so the stores' folder outlives the world and backend that use it.
    TempFolder data_;

  public:
    engine::World world;
    engine::SdlBackend backend;

  private:
    static engine::WindowSettings Settings(int width, int height) {
        engine::WindowSettings settings;
        settings.width = width;
        settings.height = height;
        settings.software = true;
        return settings;
    }
};

// The games' words from a word list file.
inline void LoadWordListFile(const std::string& path) {
    auto list = std::make_shared<engine::TextAsset>();
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    list->text = text.str();
    Games::Word::SetJson(list);
}

}  // namespace velto::test

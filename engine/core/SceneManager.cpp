/*
 * Keeps scene builders by name and hands scene changes to the current World, which holds the
 * pending name, the active name and the listeners. Builders sit outside any world, so they outlast
 * it; listeners go with the world they were added to.
 */
#include "engine/core/SceneManager.h"

#include <map>

#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Built on first use, so a Register call during static set-up finds the map ready.
std::map<std::string, SceneManager::Builder>& Registry() {
    static std::map<std::string, SceneManager::Builder> registry;
    return registry;
}
}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) {
    Registry()[name] = std::move(builder);
}

bool SceneManager::SceneExists(const std::string& name) {
    return Registry().count(name) > 0;
}

std::vector<std::string> SceneManager::SceneNames() {
    std::vector<std::string> names;
    for (auto& [name, b] : Registry())
        names.push_back(name);
    return names;
}

void SceneManager::LoadScene(const std::string& name) {
    if (!SceneExists(name)) {
        Debug::LogError("Scene '" + name +
                        "' couldn't be loaded because it has not been registered");
        return;
    }
    // Only notes the name; a second LoadScene before the frame ends replaces the first.
    World::Current().pendingScene_ = name;
}

const std::string& SceneManager::ActiveSceneName() {
    return World::Current().activeScene_;
}

int SceneManager::AddSceneLoadedListener(Listener listener) {
    World& w = World::Current();
    int id = w.nextListenerId_++;
    w.sceneListeners_[id] = std::move(listener);
    return id;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
    // Without a world the listener list is gone already.
    if (World::Exists()) World::Current().sceneListeners_.erase(id);
}

namespace detail {
void RunSceneBuilder(const std::string& name) {
    auto it = Registry().find(name);
    if (it != Registry().end() && it->second) it->second();
}
}  // namespace detail

}  // namespace engine

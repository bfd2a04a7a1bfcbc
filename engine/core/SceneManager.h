#pragma once
// Scenes by name: a registry of builder functions. LoadScene takes effect at the end of the frame:
// every object not marked to survive is destroyed, the builder makes the new scene, and the
// scene-loaded listeners are told.

#include <functional>
#include <string>
#include <vector>

namespace engine {

class SceneManager {
  public:
    using Builder = std::function<void()>;
    using Listener = std::function<void(const std::string& sceneName)>;

    static void Register(const std::string& name, Builder builder);
    static bool SceneExists(const std::string& name);
    static std::vector<std::string> SceneNames();
    // An unknown name is logged and ignored.
    static void LoadScene(const std::string& name);
    static const std::string& ActiveSceneName();
    static int AddSceneLoadedListener(Listener listener);
    static void RemoveSceneLoadedListener(int id);
};

namespace detail {
// Called by the world when a load comes due.
void RunSceneBuilder(const std::string& name);
}  // namespace detail

}  // namespace engine

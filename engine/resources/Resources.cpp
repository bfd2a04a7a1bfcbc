/*
 * Loads sprites, sounds and texts from files under one root folder and builds objects from
 * registered templates. Each Load looks in its own cache by path, then tries the files, and stores
 * the outcome, null included, so a file added after a miss is not seen until ClearCache. Callers
 * asking for the same path share one object, and a change made to it shows for all of them.
 * Nothing here locks the shared state.
 */
#include "engine/resources/Resources.h"

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"

namespace engine {

namespace {
struct ResourceState {
    std::string root = "resources";
    std::map<std::string, SpritePtr> sprites;
    std::map<std::string, AudioClipPtr> clips;
    std::map<std::string, TextAssetPtr> texts;
    std::map<std::string, Resources::Template> templates;
};
// Built on first use, so templates can be registered during static initialisation in any order.
ResourceState& State() {
    static ResourceState s;
    return s;
}
std::string FullPath(const std::string& path) {
    return State().root + "/" + path;
}
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}
std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

void Resources::SetRoot(const std::string& folder) {
    State().root = folder;
    // Cache keys leave out the root, so entries from the old folder would otherwise answer for the
    // new one.
    ClearCache();
}
const std::string& Resources::Root() {
    return State().root;
}

// Templates stay registered, since they don't come from files. Resources that callers still hold
// stay alive through their shared pointers.
void Resources::ClearCache() {
    State().sprites.clear();
    State().clips.clear();
    State().texts.clear();
}

template <>
std::shared_ptr<Sprite> Resources::Load<Sprite>(const std::string& path) {
    auto& cache = State().sprites;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::string file = FullPath(path) + ".png";
    SpritePtr sprite = Sprite::FromPngFile(BaseName(path), file);
    if (sprite) {
        std::string meta;
        if (ReadFile(file + ".json", meta)) {
            // With exceptions turned off, broken JSON gives a discarded value, which is not an
            // object and so ends in the log branch. The sprite is still returned, with its default
            // scale and pivot.
            auto j = nlohmann::json::parse(meta, nullptr, false);
            if (j.is_object()) {
                // Each setting is optional and leaves the sprite's default in place when absent.
                if (j.contains("pixelsPerUnit") && j["pixelsPerUnit"].is_number())
                    sprite->pixelsPerUnit = j["pixelsPerUnit"].get<float>();
                if (j.contains("pivot") && j["pivot"].is_array() && j["pivot"].size() == 2)
                    sprite->pivot = {j["pivot"][0].get<float>(), j["pivot"][1].get<float>()};
            } else {
                Debug::LogError("Resources: unreadable sprite settings " + file + ".json");
            }
        }
    }
    cache[path] = sprite;  // a miss is remembered too
    return sprite;
}

template <>
std::shared_ptr<AudioClip> Resources::Load<AudioClip>(const std::string& path) {
    auto& cache = State().clips;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    AudioClipPtr clip = AudioClip::FromFile(BaseName(path), FullPath(path) + ".ogg");
    // The second format is tried only when the first gave nothing, so .ogg wins where both exist.
    if (!clip) clip = AudioClip::FromFile(BaseName(path), FullPath(path) + ".wav");
    cache[path] = clip;
    return clip;
}

template <>
std::shared_ptr<TextAsset> Resources::Load<TextAsset>(const std::string& path) {
    auto& cache = State().texts;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    TextAssetPtr asset;
    std::string text;
    // The || stops at the first file that opens, so .json hides a .txt of the same name. An empty
    // file still counts as found and gives an asset with empty text.
    if (ReadFile(FullPath(path) + ".json", text) || ReadFile(FullPath(path) + ".txt", text))
        asset = std::make_shared<TextAsset>(TextAsset{BaseName(path), std::move(text)});
    cache[path] = asset;
    return asset;
}

void Resources::RegisterTemplate(const std::string& name, Template builder) {
    // Registering a name again replaces its earlier builder.
    State().templates[name] = std::move(builder);
}

bool Resources::HasTemplate(const std::string& name) {
    return State().templates.count(name) > 0;
}

Ref<GameObject> Resources::Instantiate(const std::string& name, Transform* parent) {
    auto it = State().templates.find(name);
    if (it == State().templates.end()) {
        Debug::LogError("Resources: no template named \"" + name + "\"");
        return {};
    }
    return it->second(parent);
}

}  // namespace engine

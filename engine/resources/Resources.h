#pragma once
// Built-in resources by path from the app's resource folder ("WordComponents/a" is
// <root>/WordComponents/a.png), and object templates by name ("Dot").
//
//   Load<Sprite>(path)     path.png, with an optional sidecar path.png.json
//                          {"pixelsPerUnit": N, "pivot": [x, y]}; otherwise 100 and the centre
//   Load<AudioClip>(path)  path.ogg, then path.wav
//   Load<TextAsset>(path)  path.json, then path.txt
// A missing resource gives an empty pointer. Loaded resources are cached for the run.

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"

namespace engine {

struct TextAsset {
    std::string name;
    std::string text;
};
using TextAssetPtr = std::shared_ptr<TextAsset>;

class Resources {
  public:
    static void SetRoot(const std::string& folder);
    static const std::string& Root();

    template <class T>
    static std::shared_ptr<T> Load(const std::string& path);

    // Object templates: a builder that makes the object (under parent, when given).
    using Template = std::function<Ref<GameObject>(Transform* parent)>;
    static void RegisterTemplate(const std::string& name, Template builder);
    static bool HasTemplate(const std::string& name);
    // Empty (and a log line) for an unknown name.
    static Ref<GameObject> Instantiate(const std::string& name, Transform* parent = nullptr);

    static void ClearCache();
};

template <>
std::shared_ptr<Sprite> Resources::Load<Sprite>(const std::string& path);
template <>
std::shared_ptr<AudioClip> Resources::Load<AudioClip>(const std::string& path);
template <>
std::shared_ptr<TextAsset> Resources::Load<TextAsset>(const std::string& path);

}  // namespace engine

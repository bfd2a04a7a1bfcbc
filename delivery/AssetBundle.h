#pragma once
// An opened asset bundle: a zip of "<kind>/<asset name>.<ext>" entries (kind "text", "image" or
// "audio"), whose assets are found by kind and name. Assets are read on first request and kept
// until Unload.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"

class AssetBundle {
  public:
    // None (with an error line saying why) when the file is missing or is not a zip.
    static std::unique_ptr<AssetBundle> LoadFromFile(const std::string& path);
    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    // None when the bundle holds no such asset, or (with an error line) when it cannot be read.
    engine::SpritePtr LoadSprite(const std::string& name);
    engine::AudioClipPtr LoadAudioClip(const std::string& name);
    engine::TextAssetPtr LoadTextAsset(const std::string& name);

    // Closes the file and forgets every asset taken from it; holders keep their own copies.
    void Unload();
    bool IsOpen() const;
    size_t EntryCount() const { return index_.size(); }

  private:
    struct Archive;
    explicit AssetBundle(std::unique_ptr<Archive> archive);
    std::shared_ptr<const std::string> Read(const std::string& kind, const std::string& name);

    std::unique_ptr<Archive> archive_;
    std::map<std::string, std::uint64_t> index_;  // "kind/name" -> entry
    std::map<std::string, engine::SpritePtr> sprites_;
    std::map<std::string, engine::AudioClipPtr> clips_;
    std::map<std::string, engine::TextAssetPtr> texts_;
};

#pragma once
// The asset bundle of the curriculum media: the update pass that compares the asset host's
// version with the stored one and downloads the bundle when they differ or the local copy is
// missing, and the lookups by name into the opened bundle for the rest of the run.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "delivery/AssetBundle.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"

using LoadedCallback = std::function<void(bool Success)>;

class Assets {
  public:
    // A text label of the loading scene: receives the text to show.
    using TextLabel = std::function<void(const std::string& text)>;

    static inline TextLabel ProgressOutput;
    static inline TextLabel ProgressStatus;
    static inline std::unique_ptr<AssetBundle> Bundle;
    static inline bool Loaded = false;
    // The asset host base URL (http, https or file), without a trailing "/velto/...".
    static inline std::string AssetHost;

    static constexpr const char* kVersionKey = "asset-version";
    // The size and change time of the cached bundle when it last passed its whole check.
    static constexpr const char* kCheckedKey = "asset-bundle-checked";
    static constexpr const char* kBundleFileName = "assetbundle";
    static constexpr const char* kPlatformFolder = "Android";

    // The update pass, for the caller to start on its own object. startedDownloadCallback(true)
    // comes just before a download; Callback(Loaded) exactly once at the end.
    static engine::Routine InitializeBundle(LoadedCallback startedDownloadCallback,
                                            LoadedCallback Callback);

    static engine::SpritePtr GetWordImage(const std::string& name);
    static engine::AudioClipPtr GetWordAudio(const std::string& name);
    static engine::AudioClipPtr GetInstruction(const std::string& key);
    static engine::TextAssetPtr GetWordJson();

    static std::string LocalBundlePath();
    static std::string VersionUrl();
    static std::string BundleUrl();
    // A whole body of one decimal 32-bit integer, white space around it and a sign allowed.
    static std::optional<int> ParseVersion(std::string_view body);
    // Whole percent of a 0..1 progress, "45%".
    static std::string ProgressText(float progress);
};

#include "delivery/Assets.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "content/WordMedia.h"
#include "delivery/BundleValidator.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/net/Http.h"
#include "engine/storage/Files.h"
#include "engine/storage/PlayerPrefs.h"

namespace {

// A label that throws (its object gone) must not end the pass before its callback.
void Show(const Assets::TextLabel& label, const std::string& text) {
    if (label) engine::World::Guard([&] { label(text); });
}

// What the cached bundle file is, as far as a start can tell without reading it: a file that
// passed its whole check and still has the same size and change time is not read whole again.
std::string FileStamp(const std::string& path) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    if (error) return "";
    auto changed = std::filesystem::last_write_time(path, error);
    if (error) return "";
    // The count may be a 128-bit integer (libc++), which to_string does not take.
    return std::to_string(size) + ":" +
           std::to_string(static_cast<long long>(changed.time_since_epoch().count()));
}

void RememberChecked(const std::string& path) {
    engine::PlayerPrefs::SetString(Assets::kCheckedKey, FileStamp(path));
    engine::PlayerPrefs::Save();
}

// A read that fails its CRC or limits means the copy changed since it passed: the next start
// checks it whole again (and fetches it anew if it fails).
template <class T>
T Noticed(T asset) {
    if (Assets::Bundle && Assets::Bundle->HadReadFailure() &&
        engine::PlayerPrefs::HasKey(Assets::kCheckedKey)) {
        engine::PlayerPrefs::DeleteKey(Assets::kCheckedKey);
        engine::PlayerPrefs::Save();
    }
    return asset;
}

std::string Seconds(double seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", seconds);
    return buffer;
}

}  // namespace

std::string Assets::LocalBundlePath() {
    return engine::Files::PrivateDataPath() + "/" + kBundleFileName;
}
std::string Assets::VersionUrl() {
    return AssetHost + "/velto/assets/version";
}
std::string Assets::BundleUrl() {
    return AssetHost + "/velto/assets" + "/" + kPlatformFolder + "/velto";
}

std::optional<int> Assets::ParseVersion(std::string_view body) {
    const char* space = " \t\r\n\f\v";
    size_t first = body.find_first_not_of(space);
    if (first == std::string_view::npos) return std::nullopt;
    body = body.substr(first, body.find_last_not_of(space) - first + 1);
    bool plus = body.front() == '+';
    if (plus) body.remove_prefix(1);
    if (body.empty() || (plus && body.front() == '-')) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (error != std::errc() || end != body.data() + body.size()) return std::nullopt;
    return value;
}

std::string Assets::ProgressText(float progress) {
    return std::to_string(static_cast<int>(std::floor(progress * 100))) + "%";
}

engine::Routine Assets::InitializeBundle(LoadedCallback startedDownloadCallback,
                                         LoadedCallback Callback) {
    // Words find their pictures and recordings here once a bundle is open.
    Games::WordMedia::SetSource(&Assets::GetWordImage, &Assets::GetWordAudio);
    // The first request installs the engine's per-frame HTTP pump in this world.

    engine::Debug::Log("[Assets] Checking for updates");
    Show(ProgressStatus, "Checking for updates");
    double started = engine::Time::realtimeSinceStartup();

    auto versionRequest = engine::Http::Get(VersionUrl());
    // A named awaiter: GCC 12 destroys a lambda temporary of a co_await expression twice.
    auto versionArrived = engine::WaitUntil([versionRequest] { return versionRequest->isDone(); });
    co_await versionArrived;
    int stored = engine::PlayerPrefs::GetInt(kVersionKey, 0);
    int required = ParseVersion(versionRequest->text()).value_or(stored);
    versionRequest.reset();

    engine::Debug::Log("[Assets] Requiring version: " + std::to_string(required));
    if (Bundle) {
        Bundle->Unload();
        Bundle.reset();
    }

    stored = engine::PlayerPrefs::GetInt(kVersionKey, 0);
    std::string path = LocalBundlePath();
    engine::Debug::Log("[Assets] asset path: " + path);
    bool downloadFailed = false;
    // A download killed with the app leaves its partial file; no other one runs now.
    engine::Files::RemoveLeftovers(engine::Files::PrivateDataPath(),
                                   std::string(kBundleFileName) + ".part-");
    // A copy saved before downloads were checked, or damaged since, would fail on every start;
    // one that passed and is unchanged since is not read whole again.
    if (engine::Files::Exists(path) &&
        engine::PlayerPrefs::GetString(kCheckedKey) != FileStamp(path)) {
        if (std::string why = BundleValidator::Problem(path); !why.empty()) {
            engine::Debug::LogError("[Assets] the cached bundle cannot be played (" + why +
                                    "); it is fetched again");
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
            engine::PlayerPrefs::DeleteKey(kCheckedKey);
        } else {
            RememberChecked(path);
        }
    }

    if (stored != required || !engine::Files::Exists(path)) {
        engine::Debug::Log("[Assets] Downloading assets at version: " + std::to_string(required));
        if (startedDownloadCallback) startedDownloadCallback(true);
        // The body goes to a file beside the cached bundle and replaces it only once complete,
        // so a failed or cut-off download keeps the copy that works offline.
        // Checked whole before it replaces the cached copy: a bad one never becomes the copy.
        auto download = engine::Http::Download(BundleUrl(), path, [](const std::string& file) {
            std::string why = BundleValidator::Problem(file);
            return why.empty() ? why : "the download is not a playable bundle: " + why;
        });
        Show(ProgressStatus, "Downloading assets");
        while (!download->isDone()) {
            Show(ProgressOutput, ProgressText(download->progress()));
            co_await engine::NextFrame();
        }
        engine::Debug::Log("[Assets] Finished downloading assets at version: " +
                           std::to_string(required));
        if (!download->succeeded()) {
            std::string why = !download->error().empty()
                                  ? download->error()
                                  : "HTTP status " + std::to_string(download->status());
            engine::Debug::LogError("[Assets] " + why);
            downloadFailed = true;
        } else {
            // Checked whole before it was renamed over the cached copy, which keeps its stamp.
            RememberChecked(path);
        }
    }

    Show(ProgressStatus, "Loading assets");
    Bundle = AssetBundle::LoadFromFile(path);
    Loaded = Bundle != nullptr;
    if (!Loaded) {
        engine::Debug::LogError("[Assets] ]no asset bundle");
        engine::PlayerPrefs::DeleteKey(kCheckedKey);
    }
    if (downloadFailed) Loaded = false;

    if (Loaded && required > 0) {
        engine::PlayerPrefs::SetInt(kVersionKey, required);
        engine::PlayerPrefs::Save();
    }

    engine::Debug::LogDebug("[Assets] Update time: " +
                            Seconds(engine::Time::realtimeSinceStartup() - started));
    if (Callback) Callback(Loaded);
}

engine::SpritePtr Assets::GetWordImage(const std::string& name) {
    return Noticed(Bundle ? Bundle->LoadSprite(name) : nullptr);
}

engine::AudioClipPtr Assets::GetWordAudio(const std::string& name) {
    return Noticed(Bundle ? Bundle->LoadAudioClip(name) : nullptr);
}

engine::AudioClipPtr Assets::GetInstruction(const std::string& key) {
    return Noticed(Bundle ? Bundle->LoadAudioClip(key) : nullptr);
}

engine::TextAssetPtr Assets::GetWordJson() {
    engine::Debug::LogDebug("Assets: GetWordJson");
    return Noticed(Bundle ? Bundle->LoadTextAsset("wordlist") : nullptr);
}

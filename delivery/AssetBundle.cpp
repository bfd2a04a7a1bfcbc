#include "delivery/AssetBundle.h"

#include <zip.h>

#include "engine/core/Debug.h"

struct AssetBundle::Archive {
    zip_t* zip = nullptr;
    std::string path;
    ~Archive() {
        if (zip) zip_discard(zip);  // opened read-only: nothing to write back
    }
};

namespace {
std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}
}  // namespace

std::unique_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip) {
        engine::Debug::LogError("[AssetBundle] cannot open " + path + ": " + ZipErrorText(code));
        return nullptr;
    }
    auto archive = std::make_unique<Archive>();
    archive->zip = zip;
    archive->path = path;
    std::unique_ptr<AssetBundle> bundle(new AssetBundle(std::move(archive)));
    zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!raw) continue;
        std::string entry = raw;
        size_t slash = entry.find('/');
        size_t dot = entry.rfind('.');
        if (slash == std::string::npos || dot == std::string::npos || dot <= slash + 1) continue;
        // "audio/ship.ogg" is found as "audio/ship".
        bundle->index_.emplace(entry.substr(0, dot), static_cast<std::uint64_t>(i));
    }
    return bundle;
}

AssetBundle::AssetBundle(std::unique_ptr<Archive> archive) : archive_(std::move(archive)) {}
AssetBundle::~AssetBundle() = default;

bool AssetBundle::IsOpen() const {
    return archive_ && archive_->zip;
}

void AssetBundle::Unload() {
    sprites_.clear();
    clips_.clear();
    texts_.clear();
    index_.clear();
    archive_.reset();
}

std::shared_ptr<const std::string> AssetBundle::Read(const std::string& kind,
                                                     const std::string& name) {
    if (!IsOpen()) return nullptr;
    auto it = index_.find(kind + "/" + name);
    if (it == index_.end()) return nullptr;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_->zip, it->second, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        engine::Debug::LogError("[AssetBundle] cannot read " + kind + "/" + name + ": " +
                                zip_strerror(archive_->zip));
        return nullptr;
    }
    zip_file_t* file = zip_fopen_index(archive_->zip, it->second, 0);
    if (!file) {
        engine::Debug::LogError("[AssetBundle] cannot read " + kind + "/" + name + ": " +
                                zip_strerror(archive_->zip));
        return nullptr;
    }
    auto bytes = std::make_shared<std::string>(static_cast<size_t>(stat.size), '\0');
    zip_int64_t got = bytes->empty() ? 0 : zip_fread(file, bytes->data(), bytes->size());
    std::string why = got < 0 ? zip_file_strerror(file) : "the entry is shorter than it says";
    zip_fclose(file);
    if (got != static_cast<zip_int64_t>(bytes->size())) {
        engine::Debug::LogError("[AssetBundle] cannot read " + kind + "/" + name + ": " + why);
        return nullptr;
    }
    return bytes;
}

engine::SpritePtr AssetBundle::LoadSprite(const std::string& name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    auto bytes = Read("image", name);
    if (!bytes) return nullptr;
    engine::SpritePtr sprite = engine::Sprite::FromPngBytes(name, bytes);
    if (!sprite) engine::Debug::LogError("[AssetBundle] image/" + name + " is not a PNG picture");
    sprites_[name] = sprite;
    return sprite;
}

engine::AudioClipPtr AssetBundle::LoadAudioClip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    auto bytes = Read("audio", name);
    if (!bytes) return nullptr;
    engine::AudioClipPtr clip = engine::AudioClip::FromBytes(name, bytes);
    if (!clip) engine::Debug::LogError("[AssetBundle] audio/" + name + " is not a WAV or Ogg clip");
    clips_[name] = clip;
    return clip;
}

engine::TextAssetPtr AssetBundle::LoadTextAsset(const std::string& name) {
    if (auto it = texts_.find(name); it != texts_.end()) return it->second;
    auto bytes = Read("text", name);
    if (!bytes) return nullptr;
    auto text = std::make_shared<engine::TextAsset>(engine::TextAsset{name, *bytes});
    texts_[name] = text;
    return text;
}

#pragma once
// An opened asset bundle: a zip of "<kind>/<asset name>.<ext>" entries (kind "text", "image" or
// "audio"), whose assets are found by kind and name. Assets are read on first request. Texts are
// kept until Unload; a picture or a recording is kept while anything holds it (asked for again
// meanwhile, the same one is answered) and read again once everyone let it go, so a day of play
// does not end with every word's picture and recording in memory.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "delivery/ZipDirectory.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"

class AssetBundle {
  public:
    // None when the file is missing or is not a zip, with an error line saying why, or with the
    // reason in why instead when it is given. Lookups keep the file open and read an entry stored
    // uncompressed with one read call at its place; a bundle opened only to be read through once
    // (its whole check) reads the file through the zip library. Neither maps the file, so what
    // stays in memory is only what was asked for.
    enum class Use { Lookups, ReadThrough };
    static std::unique_ptr<AssetBundle> LoadFromFile(const std::string& path,
                                                     std::string* why = nullptr,
                                                     Use use = Use::Lookups);
    // The same from bytes in memory; label names them in the log.
    static std::unique_ptr<AssetBundle> LoadFromBytes(std::shared_ptr<const std::string> bytes,
                                                      const std::string& label);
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
    // Whether a read failed its CRC or limits since the bundle was opened.
    bool HadReadFailure() const { return readFailed_; }
    // "kind/name" of every asset the bundle can be asked for, in sorted order.
    std::vector<std::string> Names() const;

    // The largest entry of each kind that is read: a bundle may not make the app allocate more.
    static constexpr std::uint64_t kMaxTextBytes = 64ull << 20;
    static constexpr std::uint64_t kMaxImageBytes = 16ull << 20;
    static constexpr std::uint64_t kMaxAudioBytes = 32ull << 20;
    static constexpr std::uint64_t kMaxTotalBytes = 1ull << 30;
    static constexpr long long kMaxEntries = 100000;
    static std::uint64_t SizeLimit(const std::string& kind);

    // Reads every entry to its end, within the limits, so each one's CRC is checked; empty when
    // all are whole, otherwise which one is not and why.
    std::string CheckEntries();

  private:
    struct Archive;
    explicit AssetBundle(std::unique_ptr<Archive> archive);
    std::shared_ptr<const std::string> Read(const std::string& kind, const std::string& name);
    // Reads the whole entry (into out, when given), at most limit bytes, its CRC checked; false
    // with why set otherwise.
    bool ReadEntry(std::uint64_t index, std::uint64_t limit, std::string* out, std::string& why);
    // Where the entries start (in memory, or in the open file), so stored ones are read plainly.
    void LocateEntries();
    void LocateEntriesInFile();
    void UseEntries(const std::vector<ZipDirectory::Entry>& entries);
    // An entry stored uncompressed read plainly, its CRC checked: none when it is not one (or its
    // header is odd), which leaves it to the library; false with why set when the read fails.
    std::optional<bool> ReadStored(std::uint64_t index, const struct zip_stat& stat,
                                   std::string* out, std::string& why);
    static std::unique_ptr<AssetBundle> FromZip(struct zip* zip, const std::string& path,
                                                std::shared_ptr<const std::string> bytes);

    static constexpr std::uint64_t kFirstRoom = 1ull << 20;
    std::string scratch_;  // what a check reads into and forgets
    bool readFailed_ = false;
    std::unique_ptr<Archive> archive_;
    // A game's screen looks up hundreds of names: hashed, not compared along a tree.
    std::unordered_map<std::string, std::uint64_t> index_;  // "kind/name" -> entry
    std::unordered_map<std::string, std::weak_ptr<engine::Sprite>> sprites_;
    std::unordered_map<std::string, std::weak_ptr<engine::AudioClip>> clips_;
    std::unordered_set<std::string> refused_;
    std::unordered_map<std::string, engine::TextAssetPtr> texts_;
};

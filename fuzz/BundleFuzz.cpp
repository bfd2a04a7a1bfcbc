// Feeds arbitrary bytes to the asset bundle reader as a downloaded bundle, through the check that
// decides whether it may replace the cached one, and reads every entry it names as the lookups
// would. A bundle that passes the check must hold a word list that passes it too.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "delivery/AssetBundle.h"
#include "delivery/BundleValidator.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using velto::fuzz::Check;
    velto::fuzz::Quiet();
    auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
    auto bundle = AssetBundle::LoadFromBytes(bytes, "fuzz");
    if (!bundle) return 0;
    bool passes = BundleValidator::Problem(*bundle).empty();
    for (const std::string& entry : bundle->Names()) {
        std::string kind = entry.substr(0, entry.find('/'));
        std::string name = entry.substr(entry.find('/') + 1);
        if (kind == "image") {
            if (auto sprite = bundle->LoadSprite(name))
                Check(sprite->width > 0 && sprite->height > 0);
        } else if (kind == "audio") {
            if (auto clip = bundle->LoadAudioClip(name))
                Check(clip->channels > 0 && clip->frequency > 0 && clip->length() >= 0);
        } else if (kind == "text") {
            (void)bundle->LoadTextAsset(name);
        }
    }
    if (passes) {
        auto wordlist = bundle->LoadTextAsset("wordlist");
        Check(wordlist && BundleValidator::WordListProblem(wordlist->text).empty());
    }
    bundle->Unload();
    Check(!bundle->IsOpen() && !bundle->LoadTextAsset("wordlist"));
    return 0;
}

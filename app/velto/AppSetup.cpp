#include "app/velto/AppSetup.h"

#include "delivery/Assets.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Files.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SecretStore.h"
#include "games/findthesound/SoundClipNames.h"
#include "menus/GameStartButton.h"
#include "scenes/GameScene.h"
#include "scenes/GrownupScenes.h"
#include "scenes/MenuScenes.h"
#include "service/ServiceSettings.h"
#include "service/SupportSettings.h"

namespace VeltoApp {

// The value is a macro that the build must define; the same holds for the resource folder below.
std::string DefaultAssetHost() {
    return VELTO_DEFAULT_ASSET_HOST;
}
std::string DefaultResourceFolder() {
    return VELTO_DEFAULT_RESOURCES;
}

bool ApplySettings(const Options& options, std::string& error) {
    if (!options.dataDir.empty()) engine::Files::SetPrivateDataPath(options.dataDir);
    if (!engine::Files::PreparePrivateDataPath(error)) return false;
    // Read back and not taken from the options, because an empty dataDir leaves the choice of
    // folder to Files.
    std::string data = engine::Files::PrivateDataPath();
    if (!engine::PlayerPrefs::Open(data)) {
        error = "the preferences in \"" + data + "\" cannot be opened";
        return false;
    }
    engine::SecretStore::Open(data);
    // What a killed download or secret write left behind: a partial bundle, or a copy of the key.
    engine::Files::RemoveLeftovers(data, std::string(Assets::kBundleFileName) + ".part-");

    engine::Resources::SetRoot(DefaultResourceFolder());
    Assets::AssetHost = options.assetHost.empty() ? DefaultAssetHost() : options.assetHost;
    while (Assets::AssetHost.ends_with("/"))
        Assets::AssetHost.pop_back();
    // An empty option skips the call, which leaves the address ServiceSettings already has.
    if (!options.service.empty() && !ServiceSettings::SetBaseUrl(options.service)) {
        std::string why;
        // Called only for its reason: SetBaseUrl has already refused the address but gives no
        // explanation.
        ServiceSettings::IsAllowedBaseUrl(options.service, &why);
        // An address with user information may hold a password: it is never repeated.
        std::string shown = options.service.find('@') == std::string::npos
                                ? "\"" + options.service + "\""
                                : "(not shown)";
        error = "the web service URL " + shown + " is refused: " + why;
        return false;
    }
    if (!options.supportEmail.empty() && !SupportSettings::SetAddress(options.supportEmail)) {
        std::string why;
        // As with the service URL, the check is run again to learn why the address was refused.
        SupportSettings::IsPlainAddress(options.supportEmail, &why);
        error = "the support e-mail address \"" + options.supportEmail + "\" is refused: " + why;
        return false;
    }
    // Tests whether a seed was given and not its value, so a seed of 0 counts.
    if (options.seed) engine::Random::InitState(*options.seed);
    engine::Debug::SetDebugEnabled(options.debugLog);
    return true;
}

void RegisterScenes() {
    // Every mini-game's slot in the game scene is built by the game's own registered builder.
    RegisterMenuScenes();
    RegisterGrownupScenes();
    RegisterGameScene();
    // A wrong choice in find the sound says the sound its phase canvas button knows.
    Games::FindTheSound::SetSoundClipNameLookup([](const std::string& key, std::string& name) {
        auto it = GameStartButton::soundAudioClipMap.find(key);
        if (it == GameStartButton::soundAudioClipMap.end()) return false;
        name = it->second;
        return true;
    });
}

// The counterpart of the two Open calls in ApplySettings; a store opened there needs its Close
// here.
void CloseStores() {
    engine::PlayerPrefs::Close();
    engine::SecretStore::Close();
}

}  // namespace VeltoApp

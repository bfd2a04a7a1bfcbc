/*
 * Resolves a key made of a phase, a dash and a spelling to a recording name. One process-wide
 * lookup answers while it is set; otherwise a JSON table is loaded and parsed anew for each query.
 */
#include "games/findthesound/SoundClipNames.h"

#include <algorithm>

#include "content/Word.h"
#include "engine/core/Debug.h"
#include "engine/json/JsonNode.h"
#include "engine/resources/Resources.h"

namespace Games::FindTheSound {

namespace {

SoundClipNameLookup& Installed() {
    static SoundClipNameLookup lookup;
    return lookup;
}

// Cuts the key at its first dash, so "4-ai" searches the members of "4" for a sound key with "ai"
// among its dash-separated parts. The output name is written only on a match.
bool FromPhaseSounds(const std::string& key, std::string& name) {
    size_t dash = key.find('-');
    if (dash == std::string::npos) return false;
    std::string phase = key.substr(0, dash);
    std::string spelling = key.substr(dash + 1);
    // The search uses '?' for the gap of a split spelling: "a_e" is looked for as "a?e".
    std::replace(spelling.begin(), spelling.end(), '_', '?');

    auto table = engine::Resources::Load<engine::TextAsset>("phaseSounds");
    if (!table) {
        engine::Debug::LogError("The built-in \"phaseSounds\" table is missing");
        return false;
    }
    auto parsed = engine::JsonNode::Parse(table->text);
    if (parsed.kind != engine::JsonParseResult::Value) {
        engine::Debug::LogError("The built-in \"phaseSounds\" table is not JSON: " + parsed.error);
        return false;
    }
    for (const auto& [soundKey, clip] : parsed.node[phase].Members()) {
        auto parts = SplitText(soundKey, '-');
        if (std::find(parts.begin(), parts.end(), spelling) != parts.end()) {
            name = clip.AsString();
            return true;
        }
    }
    return false;
}

}  // namespace

void SetSoundClipNameLookup(SoundClipNameLookup lookup) {
    Installed() = std::move(lookup);
}

bool FindSoundClipName(const std::string& key, std::string& name) {
    if (Installed()) return Installed()(key, name);
    return FromPhaseSounds(key, name);
}

}  // namespace Games::FindTheSound

#pragma once
// The recording name of one spelling of a phase ("4-ai" -> "sound-ai"), for the sound a wrong
// choice makes. The phase canvas's game start buttons know this map; the scene that has them can
// install their lookup. Until one is installed the names come from the built-in "phaseSounds"
// table, read the way the buttons read it: the first sound of the phase that has the spelling
// wins.

#include <functional>
#include <string>

namespace Games::FindTheSound {

using SoundClipNameLookup = std::function<bool(const std::string& key, std::string& name)>;

// An empty lookup puts the built-in table back.
void SetSoundClipNameLookup(SoundClipNameLookup lookup);
// False when no name is known for the key.
bool FindSoundClipName(const std::string& key, std::string& name);

}  // namespace Games::FindTheSound

#pragma once
// Makes the recordings, several at a time: each is synthesised with espeak-ng (or taken from a
// real recording in the voice folder), shaped with sox so that it is heard (silence trimmed,
// held sounds held, stops cut short of their vowel), loudness-normalised to one EBU R128 level
// with ffmpeg's loudnorm and encoded as Ogg Vorbis. A recording is made again only when what it
// says (or how, or its real recording) has changed since the last run.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/bundle/MediaPlan.h"

namespace velto::bundle {

// Integrated loudness every recording is brought to, and the true peak it may not pass.
constexpr double kTargetLoudness = -20.0;  // LUFS
constexpr double kTruePeakLimit = -1.5;    // dBTP

struct SpeakResult {
    int made = 0;
    int kept = 0;
    std::vector<std::string> errors;
};

// Writes <outDir>/<name>.ogg for every recording, beside a <name>.said note of how it was made
// (its first word is "voice" for a real recording of `voiceDir`, "espeak-ng" otherwise).
SpeakResult SpeakAll(const std::vector<Recording>& recordings, const std::filesystem::path& outDir,
                     const std::filesystem::path& voiceDir, unsigned jobs);

// The real recording of `name` in `voiceDir` (name.ogg, .wav, .flac or .mp3), or empty.
std::filesystem::path VoiceRecording(const std::filesystem::path& voiceDir, const std::string& name);

}  // namespace velto::bundle

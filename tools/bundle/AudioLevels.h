#pragma once
// What a recording sounds like, measured from its decoded audio rather than from its file: how
// long it is, how much of it is sound, how loud its peak is and its loudness (ITU-R BS.1770,
// the measure of EBU R128). The bundle is refused with a recording a child could not hear.

#include <string>
#include <vector>

namespace velto::bundle {

struct AudioLevels {
    bool decoded = false;      // the bytes are Ogg Vorbis that decodes
    double seconds = 0;        // whole clip
    double soundSeconds = 0;   // time in 10 ms windows louder than kSoundFloorDb
    double peakDb = -200;      // highest sample, dB of full scale
    double loudness = -200;    // LUFS of the sound alone (the clip from its first to its last
                               // sound, looped to 3 s so that a short stop fills the 400 ms
                               // blocks of the measurement)
};

// A 10 ms window counts as sound when its RMS level is above this.
constexpr double kSoundFloorDb = -45.0;
// The least sound a recording must hold.
constexpr double kShortestSound = 0.05;

AudioLevels MeasureOggVorbis(const std::string& bytes);
// The same for mono samples at `rate` Hz.
AudioLevels MeasureSamples(const std::vector<float>& samples, int rate);
// The mono samples of a 16-bit PCM WAV file (channels averaged); false when it is not one.
bool ReadWav16(const std::string& bytes, std::vector<float>& samples, int& rate);

// Empty when a child can hear the clip, else why not ("silent", "only 20 ms of sound").
std::string InaudibleReason(const AudioLevels& levels);

}  // namespace velto::bundle

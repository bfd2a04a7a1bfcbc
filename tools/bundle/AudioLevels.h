#pragma once
// What a recording sounds like, measured from its decoded audio rather than from its file: how
// long it is, how much of it is sound, how loud its peak is and its loudness (ITU-R BS.1770,
// the measure of EBU R128). The bundle is refused with a recording a child could not hear.

#include <string>
#include <vector>

namespace velto::bundle {

struct AudioLevels {
    bool decoded = false;     // the bytes are Ogg Vorbis that decodes
    double seconds = 0;       // whole clip
    double soundSeconds = 0;  // time in 10 ms windows louder than kSoundFloorDb
    double peakDb = -200;     // highest sample, dB of full scale
    double loudness = -200;   // LUFS of the sound alone (the clip from its first to its last
                              // sound, looped to 3 s so that a short stop fills the 400 ms
                              // blocks of the measurement)
    // LUFS of the loudest 400 ms of the clip as it is played, silence after it counted: a short
    // sound that loops loud can still be heard as quiet beside a vowel that fills the window.
    double loudest400 = -200;
    double burstSeconds = 0;  // start of the first sound
    // How long the clip ends voiced (periodic at a voice's pitch, few zero crossings, not far
    // under its loudest): the "uh" after a stop's burst. A vowel is voiced tail all through.
    double voicedTail = 0;
};

// A 10 ms window counts as sound when its RMS level is above this.
constexpr double kSoundFloorDb = -45.0;
// The least sound a recording must hold.
constexpr double kShortestSound = 0.05;

AudioLevels MeasureOggVorbis(const std::string& bytes);
// Where the first vowel-like stretch after the onset begins, in seconds from the clip's start,
// or a negative value when none follows: the point a stop is cut at to keep its burst alone.
double VowelOnset(const std::vector<float>& samples, int rate);
// Fills `burstSeconds` and `voicedTail`; apart from MeasureSamples, since it costs a pitch search
// per frame and only single sounds need it.
void MeasureVoicing(const std::vector<float>& samples, int rate, AudioLevels& levels);
// Decoded mono samples of Ogg Vorbis bytes; empty when they do not decode.
std::vector<float> DecodeOggVorbis(const std::string& bytes, int& rate);
// The same for mono samples at `rate` Hz.
AudioLevels MeasureSamples(const std::vector<float>& samples, int rate);
// The mono samples of a 16-bit PCM WAV file (channels averaged); false when it is not one.
bool ReadWav16(const std::string& bytes, std::vector<float>& samples, int& rate);

// Empty when a child can hear the clip, else why not ("silent", "only 20 ms of sound").
std::string InaudibleReason(const AudioLevels& levels);

}  // namespace velto::bundle

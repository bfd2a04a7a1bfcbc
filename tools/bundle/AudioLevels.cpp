#include "tools/bundle/AudioLevels.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace velto::bundle {
namespace {

struct Memory {
    const std::string* bytes;
    size_t at = 0;
};

// Follows fread: the result counts whole items, not bytes, and 0 tells the decoder that the data
// has ended.
size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
    Memory* m = static_cast<Memory*>(source);
    size_t wanted = size * count;
    size_t left = m->bytes->size() - m->at;
    size_t n = std::min(wanted, left);
    std::memcpy(out, m->bytes->data() + m->at, n);
    m->at += n;
    return size ? n / size : 0;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    Memory* m = static_cast<Memory*>(source);
    long long base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? static_cast<long long>(m->at)
                                          : static_cast<long long>(m->bytes->size());
    long long to = base + offset;
    if (to < 0 || to > static_cast<long long>(m->bytes->size())) return -1;
    m->at = static_cast<size_t>(to);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<Memory*>(source)->at);
}

// Mono samples (channels averaged) and the sample rate; empty when the bytes do not decode.
std::vector<float> Decode(const std::string& bytes, int& rate) {
    Memory memory{&bytes};
    OggVorbis_File file;
    // There is no close callback, since the bytes belong to the caller and Memory lives on this
    // stack frame.
    ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) return {};
    vorbis_info* info = ov_info(&file, -1);
    rate = info ? static_cast<int>(info->rate) : 0;
    int channels = info ? info->channels : 0;
    std::vector<float> samples;
    while (channels > 0) {
        float** pcm = nullptr;
        int section = 0;
        long n = ov_read_float(&file, &pcm, 4096, &section);
        // Zero is the end of the stream and negative values are errors. Both stop the loop, so a
        // damaged file yields the samples decoded up to that point.
        if (n <= 0) break;
        for (long i = 0; i < n; ++i) {
            float sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += pcm[c][i];
            samples.push_back(sum / static_cast<float>(channels));
        }
    }
    ov_clear(&file);
    return samples;
}

// One second-order section, direct form I.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double operator()(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value has to be moved before the newer one overwrites it, or both delays would
        // hold the same sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The K-weighting of BS.1770 (a high shelf for the head, then a high pass), made for any rate
// by the bilinear transform of its analogue prototypes.
std::vector<double> KWeighted(const std::vector<float>& in, int rate) {
    const double pi = 3.14159265358979323846;
    double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
    double k = std::tan(pi * f0 / rate);
    double vh = std::pow(10.0, gain / 20.0), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1.0 + k / q + k * k;
    // Every coefficient is divided by a0, which is why Biquad has no field for it.
    Biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
                 (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
                 (1.0 - k / q + k * k) / a0};
    f0 = 38.13547087602444;
    q = 0.5003270373238773;
    k = std::tan(pi * f0 / rate);
    double d = 1.0 + k / q + k * k;
    // The numerator 1, -2, 1 adds up to zero, so a constant offset in the recording adds nothing
    // to the loudness once the filter has settled.
    Biquad highPass{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / d, (1.0 - k / q + k * k) / d};
    std::vector<double> out;
    out.reserve(in.size());
    for (float x : in)
        out.push_back(highPass(shelf(x)));
    return out;
}

double Lufs(double meanSquare) {
    return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : -200;
}

// Gated integrated loudness: 400 ms blocks every 100 ms, an absolute gate at -70 LUFS and a
// relative one 10 LU below the loudness of the blocks that pass it.
double IntegratedLoudness(const std::vector<double>& weighted, int rate) {
    size_t block = static_cast<size_t>(rate * 0.4), step = static_cast<size_t>(rate * 0.1);
    // Sound shorter than one block cannot be measured. A step of zero would keep the loop below
    // from ever advancing.
    if (weighted.size() < block || step == 0) return -200;
    std::vector<double> blocks;
    for (size_t start = 0; start + block <= weighted.size(); start += step) {
        double sum = 0;
        for (size_t i = start; i < start + block; ++i)
            sum += weighted[i] * weighted[i];
        blocks.push_back(sum / static_cast<double>(block));
    }
    // Averages the energies of the blocks above the gate, not their decibel values, and returns 0
    // when none pass.
    auto meanAbove = [&](double gate) {
        double sum = 0;
        int n = 0;
        for (double ms : blocks)
            if (Lufs(ms) > gate) {
                sum += ms;
                ++n;
            }
        return n ? sum / n : 0.0;
    };
    double absolute = meanAbove(-70.0);
    if (absolute <= 0) return -200;
    // If the blocks that passed the first gate average -20 LUFS, only those above -30 count
    // towards the result.
    return Lufs(meanAbove(Lufs(absolute) - 10.0));
}

// The loudest 400 ms block of the clip, silence before and after it counted as the player plays it.
double Loudest400(const std::vector<double>& weighted, int rate) {
    size_t block = static_cast<size_t>(rate * 0.4), step = static_cast<size_t>(rate / 100);
    if (block == 0 || step == 0 || weighted.empty()) return -200;
    // Prefix sums of the squares make every block one subtraction.
    std::vector<double> sums(weighted.size() + 1, 0.0);
    for (size_t i = 0; i < weighted.size(); ++i)
        sums[i + 1] = sums[i] + weighted[i] * weighted[i];
    double loudest = 0;
    for (size_t end = step; end < weighted.size() + block; end += step) {
        size_t to = std::min(end, weighted.size());
        size_t from = end > block ? std::min(end - block, weighted.size()) : 0;
        loudest = std::max(loudest, (sums[to] - sums[from]) / static_cast<double>(block));
    }
    return Lufs(loudest);
}

// 10 ms frames every 2.5 ms, short enough to see a burst of a few milliseconds. A frame is
// voiced when it repeats at a voice's pitch (70 to 400 Hz) and crosses zero seldom; a burst or
// a hiss is noise and crosses zero often.
struct Frames {
    size_t hop = 0;
    std::vector<double> db;  // RMS level of each frame
    std::vector<bool> sound;
    std::vector<bool> voiced;
    double loudest = -200;
};

Frames Classify(const std::vector<float>& samples, int rate) {
    Frames frames;
    size_t window = static_cast<size_t>(rate / 100);
    frames.hop = static_cast<size_t>(rate / 400);
    size_t shortest = static_cast<size_t>(rate / 400), longest = static_cast<size_t>(rate / 70);
    if (window == 0 || frames.hop == 0) return frames;
    for (size_t start = 0; start + window <= samples.size(); start += frames.hop) {
        const float* x = samples.data() + start;
        double sum = 0;
        size_t crossings = 0;
        for (size_t i = 0; i < window; ++i) {
            sum += static_cast<double>(x[i]) * x[i];
            if (i > 0) crossings += (x[i] >= 0) != (x[i - 1] >= 0);
        }
        double db = sum > 0 ? 10.0 * std::log10(sum / static_cast<double>(window)) : -200;
        bool sound = db > kSoundFloorDb;
        double perMs =
            static_cast<double>(crossings) / (static_cast<double>(window) * 1000.0 / rate);
        double best = 0;
        // The lag reads past the frame, so that a low voice repeats inside the search.
        for (size_t lag = shortest; sound && perMs <= 4.0 && lag <= longest; ++lag) {
            if (start + lag + window > samples.size()) break;
            double ab = 0, bb = 0;
            for (size_t i = 0; i < window; ++i) {
                ab += static_cast<double>(x[i]) * x[i + lag];
                bb += static_cast<double>(x[i + lag]) * x[i + lag];
            }
            if (bb > 0) best = std::max(best, ab / std::sqrt(sum * bb));
        }
        frames.db.push_back(db);
        frames.sound.push_back(sound);
        frames.voiced.push_back(best >= 0.75);
        frames.loudest = std::max(frames.loudest, db);
    }
    return frames;
}

// A vowel is voiced and near the loudest of the clip: the hum before a stop's burst (the voice
// behind closed lips) is voiced too, but far quieter.
constexpr double kVowelUnderLoudest = 8;
// Voiced frames this far under the loudest still sound as "uh" after a burst.
constexpr double kTailUnderLoudest = 20;
// Three frames in a row begin a vowel; one alone is a glottal pulse.
constexpr size_t kVowelRun = 3;

}  // namespace

double VowelOnset(const std::vector<float>& samples, int rate) {
    Frames frames = Classify(samples, rate);
    size_t onset = 0;
    while (onset < frames.sound.size() && !frames.sound[onset])
        ++onset;
    size_t run = 0;
    for (size_t f = onset; f < frames.voiced.size(); ++f) {
        bool vowel = frames.voiced[f] && frames.db[f] >= frames.loudest - kVowelUnderLoudest;
        run = vowel ? run + 1 : 0;
        if (run < kVowelRun) continue;
        size_t first = f + 1 - kVowelRun;
        // A clip that opens on its vowel has no burst before it to keep.
        if (first <= onset + 2) return -1;
        return static_cast<double>(first * frames.hop) / rate;
    }
    return -1;
}

void MeasureVoicing(const std::vector<float>& samples, int rate, AudioLevels& levels) {
    Frames frames = Classify(samples, rate);
    size_t onset = 0;
    while (onset < frames.sound.size() && !frames.sound[onset])
        ++onset;
    levels.burstSeconds = frames.hop ? static_cast<double>(onset * frames.hop) / rate : 0;
    // After the burst (the first noise that is heard), what is voiced is the vowel: "b", then
    // "uh". The hum before a burst and a fade too quiet to hear count for nothing.
    auto heard = [&](size_t f) { return frames.db[f] >= frames.loudest - kTailUnderLoudest; };
    // The burst is the first noise heard before any vowel: noise after a vowel has begun is its
    // fading breath, and the clip has no burst at all.
    size_t f = onset, run = 0;
    for (; f < frames.sound.size(); ++f) {
        if (frames.sound[f] && heard(f) && !frames.voiced[f]) break;
        bool vowel = frames.voiced[f] && frames.db[f] >= frames.loudest - kVowelUnderLoudest;
        run = vowel ? run + 1 : 0;
        if (run == kVowelRun) {
            f = frames.sound.size();
            break;
        }
    }
    if (f == frames.sound.size()) f = onset;  // no burst: a vowel or a hum is voiced throughout
    size_t tail = 0;
    for (; f < frames.sound.size(); ++f)
        tail += frames.sound[f] && heard(f) && frames.voiced[f];
    levels.voicedTail = frames.hop ? static_cast<double>(tail * frames.hop) / rate : 0;
}

std::vector<float> DecodeOggVorbis(const std::string& bytes, int& rate) {
    rate = 0;
    return Decode(bytes, rate);
}

AudioLevels MeasureOggVorbis(const std::string& bytes) {
    int rate = 0;
    std::vector<float> samples = Decode(bytes, rate);
    // The rate stays 0 when the bytes could not be opened, so a failed decode is told apart from a
    // valid file without sound.
    if (rate <= 0) return {};
    return MeasureSamples(samples, rate);
}

// Walks the chunks until it finds the samples, and mixes the channels down to one by averaging. On
// false, samples is empty or untouched and must not be used.
bool ReadWav16(const std::string& bytes, std::vector<float>& samples, int& rate) {
    auto u32 = [&](size_t at) {
        // Going through unsigned char stops bytes of 128 and above from being sign-extended into
        // the higher bits.
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    auto u16 = [&](size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    unsigned channels = 0, bits = 0;
    rate = 0;
    samples.clear();
    for (size_t at = 12; at + 8 <= bytes.size();) {
        std::uint32_t size = u32(at + 4);
        size_t body = at + 8;
        // A chunk that claims more than the file holds is cut to what is there, which keeps the
        // reads below within bounds.
        if (body + size > bytes.size()) size = static_cast<std::uint32_t>(bytes.size() - body);
        if (bytes.compare(at, 4, "fmt ") == 0 && size >= 16) {
            channels = u16(body + 2);
            rate = static_cast<int>(u32(body + 4));
            bits = u16(body + 14);
        } else if (bytes.compare(at, 4, "data") == 0) {
            // The format chunk has to come before the data, because the channel count and sample
            // width are needed to read it.
            if (bits != 16 || channels == 0 || rate <= 0) return false;
            // An incomplete last frame is dropped: 10 bytes of stereo give 10 / 4 = 2 frames.
            size_t frames = size / (2 * channels);
            samples.reserve(frames);
            for (size_t f = 0; f < frames; ++f) {
                double sum = 0;
                for (unsigned c = 0; c < channels; ++c)
                    sum += static_cast<std::int16_t>(u16(body + 2 * (f * channels + c))) / 32768.0;
                samples.push_back(static_cast<float>(sum / channels));
            }
            return true;
        }
        // Chunks are padded to an even length, so one of 5 bytes is followed by a filler byte and
        // 6 are skipped.
        at = body + size + (size & 1);
    }
    return false;
}

AudioLevels MeasureSamples(const std::vector<float>& samples, int rate) {
    AudioLevels levels;
    if (rate <= 0) return levels;
    levels.decoded = true;
    levels.seconds = static_cast<double>(samples.size()) / rate;
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    levels.peakDb = peak > 0 ? 20.0 * std::log10(peak) : -200;
    levels.loudest400 = Loudest400(KWeighted(samples, rate), rate);

    size_t window = static_cast<size_t>(rate / 100);
    size_t first = samples.size(), last = 0, loud = 0;
    for (size_t start = 0; window > 0 && start + window <= samples.size(); start += window) {
        double sum = 0;
        for (size_t i = start; i < start + window; ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        double rms = std::sqrt(sum / static_cast<double>(window));
        if (rms > 0 && 20.0 * std::log10(rms) > kSoundFloorDb) {
            ++loud;
            first = std::min(first, start);
            last = start + window;
        }
    }
    levels.soundSeconds = static_cast<double>(loud * window) / rate;
    if (loud == 0) return levels;

    std::vector<float> sound(samples.begin() + static_cast<long>(first),
                             samples.begin() + static_cast<long>(last));
    std::vector<float> looped;
    while (looped.size() < static_cast<size_t>(rate * 3))
        looped.insert(looped.end(), sound.begin(), sound.end());
    levels.loudness = IntegratedLoudness(KWeighted(looped, rate), rate);
    return levels;
}

// An empty result means that the sound can be heard. Failed decoding is tested first, as the other
// levels mean nothing without it.
std::string InaudibleReason(const AudioLevels& levels) {
    if (!levels.decoded) return "not Ogg Vorbis that decodes";
    if (levels.soundSeconds <= 0) return "silent";
    if (levels.soundSeconds < kShortestSound)
        return "only " + std::to_string(static_cast<int>(levels.soundSeconds * 1000)) +
               " ms of sound";
    return {};
}

}  // namespace velto::bundle

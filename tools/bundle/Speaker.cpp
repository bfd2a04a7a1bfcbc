#include "tools/bundle/Speaker.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "tools/bundle/AudioLevels.h"
#include "tools/bundle/Process.h"

namespace velto::bundle {
namespace {

namespace fs = std::filesystem;

// Children are 4 to 7: slower than espeak's default of 175 words a minute, single sounds
// slowest so that a vowel is long enough to hear.
std::string Rate(Voice voice) {
    switch (voice) {
        case Voice::Sound:
            return "100";
        case Voice::Word:
            return "115";
        case Voice::Sentence:
            return "140";
    }
    return "115";
}

constexpr double kHeldSeconds = 0.55;  // a held sound is stretched to this when shorter
constexpr double kKeepFade = 0.05;     // the fade at the end of a cut-short stop
// A voiced stop said alone is its burst, with the voice humming behind the closed lips before
// it (the "voice bar"): that hum, not an "uh" after the burst, is what tells b from p.
constexpr double kVoiceBar = 0.2;           // seconds of hum before the burst
constexpr double kVoiceBarUnderBurst = 10;  // dB the hum stays under the burst
constexpr double kBurstFade = 0.008;        // the fade that ends the burst where the vowel began
constexpr double kLoudnormShortest = 3.1;   // seconds of input loudnorm needs to apply a gain

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// A cheap fingerprint of a real recording: a change of its bytes remakes the clip.
std::string Fingerprint(const fs::path& file) {
    std::string bytes = ReadAll(file);
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211ull;
    return std::to_string(bytes.size()) + ":" + std::to_string(hash);
}

// Everything that shapes the sound; a change here or in the input remakes the recording.
std::string Said(const Recording& r, const fs::path& voice) {
    std::string loudness = "loudnorm I=" + Number(kTargetLoudness) +
                           " TP=" + Number(kTruePeakLimit) +
                           " linear between looped and loudest 400 ms, ogg 22050 Hz mono q4\n";
    std::string shape = r.hold ? " hold " + Number(kHeldSeconds) : "";
    if (r.keep > 0) shape += " keep " + Number(r.keep);
    if (r.stop)
        shape += " stop bar " + Number(kVoiceBar) + " under burst " + Number(kVoiceBarUnderBurst) +
                 " fade " + Number(kBurstFade);
    if (!voice.empty())
        return "voice " + voice.filename().string() + " " + Fingerprint(voice) + " | trim | " +
               loudness;
    return "espeak-ng -v en-gb -s " + Rate(r.voice) + " | sox trim" + shape + " | " + loudness +
           r.input + "\n";
}

class Maker {
  public:
    Maker(const Recording& r, const fs::path& outDir, const fs::path& tmpDir, const fs::path& voice)
        : r_(r), voice_(voice), ogg_(outDir / (r.name + ".ogg")), base_(tmpDir / r.name) {}

    // Empty when done, else the reason.
    std::string Make() {
        std::string error = Source();
        if (error.empty()) error = Shape();
        if (error.empty()) error = Normalise();
        Clean();
        return error;
    }

  private:
    fs::path Tmp(const char* suffix) const {
        fs::path p = base_;
        p += suffix;
        return p;
    }

    std::string Source() {
        if (!voice_.empty()) {
            int rc =
                RunProgram({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i",
                            voice_.string(), "-ac", "1", "-ar", "22050", Tmp(".src.wav").string()},
                           Tmp(".log"));
            return rc == 0 ? "" : "ffmpeg could not read " + voice_.string();
        }
        int rc = RunProgram({"espeak-ng", "-v", "en-gb", "-s", Rate(r_.voice), "-w",
                             Tmp(".src.wav").string(), r_.input});
        return rc == 0 ? "" : "espeak-ng failed (status " + std::to_string(rc) + ")";
    }

    // Trims the silence around the sound so that clip lengths pace the games, then makes a
    // sound that espeak-ng says too short or not at all into one a child hears.
    std::string Shape() {
        std::vector<std::string> trim{"sox",
                                      Tmp(".src.wav").string(),
                                      "-b",
                                      "16",
                                      Tmp(".trim.wav").string(),
                                      "silence",
                                      "1",
                                      "0.01",
                                      "0.1%",
                                      "reverse",
                                      "silence",
                                      "1",
                                      "0.01",
                                      "0.1%",
                                      "reverse"};
        if (r_.keep > 0 && voice_.empty()) {
            trim.insert(trim.end(), {"trim", "0", Number(r_.keep), "fade", "t", "0.005",
                                     Number(r_.keep), Number(kKeepFade)});
        }
        if (RunProgram(trim) != 0) return "sox could not trim the recording";
        sound_ = Tmp(".trim.wav");
        std::string error = ReadSound();
        if (!error.empty()) return error;
        if (r_.stop && voice_.empty()) {
            error = CutToBurst();
            if (!error.empty()) return error;
        }
        if (r_.hold && voice_.empty() && seconds_ < kHeldSeconds) {
            // A time stretch that keeps the pitch: "nnn" stays an n, only longer.
            if (RunProgram({"sox", sound_.string(), Tmp(".held.wav").string(), "tempo", "-s",
                            Number(seconds_ / kHeldSeconds)}) != 0)
                return "sox could not hold the sound";
            sound_ = Tmp(".held.wav");
            error = ReadSound();
        }
        return error;
    }

    // espeak-ng says a voiced stop only with a vowel after it. The vowel is cut where it begins,
    // wherever that is in this take, and a low hum made from it goes before the burst.
    std::string CutToBurst() {
        double onset = VowelOnset(samples_, rate_);
        if (onset <= 0) return "no burst before the vowel of the stop";
        if (onset + kVoiceBar > seconds_) return "the vowel after the stop is too short to hum";
        // The hum stays well under the burst, whatever this take's vowel and burst are, so that
        // the burst is what is heard.
        size_t cut = static_cast<size_t>(onset * rate_);
        size_t barEnd = std::min(samples_.size(), cut + static_cast<size_t>(kVoiceBar * rate_));
        double barGain = std::min(-6.0, RmsDb(0, cut) - kVoiceBarUnderBurst - RmsDb(cut, barEnd));
        std::string burst = Tmp(".burst.wav").string(), bar = Tmp(".bar.wav").string();
        if (RunProgram({"sox", sound_.string(), burst, "trim", "0", Number(onset), "fade", "t", "0",
                        Number(onset), Number(kBurstFade)}) != 0 ||
            RunProgram({"sox", sound_.string(), bar, "trim", Number(onset), Number(kVoiceBar),
                        "lowpass", "300", "lowpass", "300", "gain", Number(barGain), "fade", "t",
                        "0.04"}) != 0 ||
            RunProgram({"sox", bar, burst, Tmp(".stop.wav").string()}) != 0)
            return "sox could not cut the stop to its burst";
        sound_ = Tmp(".stop.wav");
        return ReadSound();
    }

    double RmsDb(size_t from, size_t to) const {
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += static_cast<double>(samples_[i]) * samples_[i];
        return to > from && sum > 0 ? 10.0 * std::log10(sum / static_cast<double>(to - from))
                                    : -200.0;
    }

    std::string ReadSound() {
        std::vector<float>& samples = samples_;
        int& rate = rate_;
        if (!ReadWav16(ReadAll(sound_), samples, rate) || rate <= 0)
            return "sox wrote no readable sound";
        seconds_ = static_cast<double>(samples.size()) / rate;
        levels_ = MeasureSamples(samples, rate);
        if (levels_.soundSeconds <= 0) return "the recording is silent";
        return {};
    }

    // loudnorm in its linear mode: one gain brings the clip to the target, so that the sound
    // itself is not reshaped. The measurement it needs is made here on the sound alone, looped,
    // since a stop is far shorter than the 400 ms blocks of the measurement (a measured range of
    // 0 would read as "not measured"). loudnorm applies
    // no gain to an input under 3 s, so the clip is padded with silence for it and cut back after.
    // Looped, a short sound measures louder than it is heard beside a vowel that fills the 400 ms
    // window; the gain lands between the two measures, so that neither strays from the target by
    // more than half their difference.
    std::string Normalise() {
        double measured = (levels_.loudness + levels_.loudest400) / 2;
        // The limiter takes some loudness off a peaky burst with its peaks: the clip is made
        // again with the shortfall added, until it lands on the target.
        for (int attempt = 0;; ++attempt) {
            std::string error = Encode(measured);
            if (!error.empty()) return error;
            AudioLevels made = MeasureOggVorbis(ReadAll(Tmp(".ogg")));
            double landed = (made.loudness + made.loudest400) / 2;
            if (std::fabs(landed - kTargetLoudness) <= 0.3 || attempt == 3) break;
            measured += landed - kTargetLoudness;
        }
        std::error_code ec;
        fs::rename(Tmp(".ogg"), ogg_, ec);
        if (ec) return "cannot move the recording into place: " + ec.message();
        return {};
    }

    std::string Encode(double measured) {
        double before = 0.05, after = 0.15;
        double clip = before + seconds_ + after;
        // A burst of breath (the "k" of "kh") can peak far above its loudness: its peaks are
        // held down first, so that the one gain stays under the peak limit.
        double peak = levels_.peakDb;
        double gain = kTargetLoudness - measured;
        std::string limiter;
        if (peak + gain > kTruePeakLimit - 0.5) {
            peak = kTruePeakLimit - 1.0 - gain;
            limiter = "alimiter=limit=" + Number(std::max(0.0625, std::pow(10.0, peak / 20))) +
                      ":attack=1:release=20:level=false,";
        }
        std::string filter =
            limiter + "adelay=" + std::to_string(static_cast<int>(before * 1000)) +
            ":all=1,apad=whole_dur=" + Number(std::max(kLoudnormShortest, clip)) +
            ",loudnorm=I=" + Number(kTargetLoudness) + ":TP=" + Number(kTruePeakLimit) +
            ":LRA=20:measured_I=" + Number(measured) + ":measured_TP=" + Number(peak) +
            ":measured_LRA=1:measured_thresh=" + Number(measured - 10) +
            ":linear=true:print_format=json,aresample=22050,atrim=0:" + Number(clip);
        fs::path encoded = Tmp(".ogg");
        int rc = RunProgram(
            {"ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-y", "-i", sound_.string(), "-af",
             filter, "-ac", "1", "-c:a", "libvorbis", "-q:a", "4", encoded.string()},
            Tmp(".log"));
        if (rc != 0) return "ffmpeg could not normalise and encode the recording";
        std::string log = ReadAll(Tmp(".log"));
        if (log.find("\"normalization_type\" : \"linear\"") == std::string::npos)
            return "loudnorm could not bring the recording to " + Number(kTargetLoudness) +
                   " LUFS by one gain (its peak would pass " + Number(kTruePeakLimit) + " dBTP)";
        return {};
    }

    void Clean() {
        std::error_code ec;
        for (const char* suffix : {".src.wav", ".trim.wav", ".held.wav", ".burst.wav", ".bar.wav",
                                   ".stop.wav", ".log", ".ogg"})
            fs::remove(Tmp(suffix), ec);
    }

    const Recording& r_;
    fs::path voice_;
    fs::path ogg_;
    fs::path base_;
    fs::path sound_;
    double seconds_ = 0;
    std::vector<float> samples_;
    int rate_ = 0;
    AudioLevels levels_;
};

std::string Speak(const Recording& r, const fs::path& outDir, const fs::path& tmpDir,
                  const fs::path& voiceDir, bool& made) {
    fs::path voice = VoiceRecording(voiceDir, r.name);
    fs::path ogg = outDir / (r.name + ".ogg");
    fs::path said = outDir / (r.name + ".said");
    std::string wanted = Said(r, voice);
    std::error_code ec;
    if (fs::exists(ogg, ec) && ReadAll(said) == wanted) return {};
    made = true;
    fs::remove(said, ec);
    std::string error = Maker(r, outDir, tmpDir, voice).Make();
    if (!error.empty()) return error;
    std::ofstream note(said, std::ios::binary | std::ios::trunc);
    note << wanted;
    if (!note) return "cannot write " + said.string();
    return {};
}

}  // namespace

fs::path VoiceRecording(const fs::path& voiceDir, const std::string& name) {
    if (voiceDir.empty()) return {};
    std::error_code ec;
    for (const char* ext : {".ogg", ".wav", ".flac", ".mp3"}) {
        fs::path file = voiceDir / (name + ext);
        if (fs::is_regular_file(file, ec)) return file;
    }
    return {};
}

SpeakResult SpeakAll(const std::vector<Recording>& recordings, const fs::path& outDir,
                     const fs::path& voiceDir, unsigned jobs) {
    SpeakResult result;
    fs::path tmpDir = outDir / ".tmp";
    std::error_code ec;
    fs::create_directories(tmpDir, ec);
    if (ec) {
        result.errors.push_back("cannot create " + tmpDir.string() + ": " + ec.message());
        return result;
    }
    std::atomic<size_t> next{0};
    std::mutex lock;
    auto work = [&] {
        for (size_t i = next++; i < recordings.size(); i = next++) {
            bool made = false;
            std::string error = Speak(recordings[i], outDir, tmpDir, voiceDir, made);
            std::lock_guard<std::mutex> guard(lock);
            if (!error.empty())
                result.errors.push_back("recording \"" + recordings[i].name + "\": " + error);
            else if (made)
                ++result.made;
            else
                ++result.kept;
        }
    };
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < std::max(1u, jobs); ++i)
        workers.emplace_back(work);
    for (std::thread& t : workers)
        t.join();
    return result;
}

}  // namespace velto::bundle

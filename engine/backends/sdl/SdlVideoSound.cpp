/*
 * Decodes the sound of a video, converts it to the output's format and feeds it to the audio
 * callback at the place its timestamps give. The constructor opens the decoder, then the output
 * and the resampler; queue_ is made last, so its presence marks the sound as usable, and a later
 * failure drops it again. Decode passes frames through Put into queue_, and once Start has been
 * called Feed takes them out on the audio thread.
 */
#include "engine/backends/sdl/SdlVideoSound.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/backends/sdl/VideoHost.h"

namespace engine {

namespace {
// The device formats the converter can write; anything else leaves the video without sound.
AVSampleFormat SampleFormatFor(std::uint16_t format) {
    switch (format) {
        case AUDIO_U8:
            return AV_SAMPLE_FMT_U8;
        case AUDIO_S16SYS:
            return AV_SAMPLE_FMT_S16;
        case AUDIO_S32SYS:
            return AV_SAMPLE_FMT_S32;
        case AUDIO_F32SYS:
            return AV_SAMPLE_FMT_FLT;
        default:
            return AV_SAMPLE_FMT_NONE;
    }
}
}  // namespace

SdlVideoSound::SdlVideoSound(AVFormatContext* format, double origin, const std::string& path)
    : origin_(origin), path_(path) {
    if (OpenDecoder(format, path)) OpenDevice(path);
}

SdlVideoSound::~SdlVideoSound() {
    // The callback has to stop before the members it reads are destroyed. The FFmpeg free calls
    // accept null, so a constructor that gave up early needs no special case.
    TurnOff("");
    swr_free(&resampler_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
}

bool SdlVideoSound::OpenDecoder(AVFormatContext* format, const std::string& path) {
    const AVCodec* codec = nullptr;
    int found = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (found == AVERROR_STREAM_NOT_FOUND) return false;  // a silent film is fine as it is
    if (found < 0 || !codec) {
        VideoLogError("Video: the sound of " + path +
                      " cannot be decoded; the picture plays without sound");
        return false;
    }
    AVStream* sound = format->streams[found];
    codec_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    if (!codec_ || !frame_ || avcodec_parameters_to_context(codec_, sound->codecpar) < 0 ||
        avcodec_open2(codec_, codec, nullptr) < 0) {
        VideoLogError("Video: the sound of " + path +
                      " cannot be decoded; the picture plays without sound");
        return false;
    }
    // Stays -1 when no decoder was opened. After a failure in OpenDevice it is still set, so only
    // on() tells whether there is sound to play.
    stream_ = found;
    timeBase_ = av_q2d(sound->time_base);
    return true;
}

bool SdlVideoSound::OpenDevice(const std::string& path) {
    std::uint8_t silence = 0;
    if (Mix_QuerySpec(&rate_, &format_, &channels_) != 0) {
        // The game's sounds hold the device; the track joins them as the mixer's music.
        hooked_ = true;
        silence = format_ == AUDIO_U8 ? 0x80 : 0;
    } else {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            VideoLogError(std::string("Video: no audio device (") + SDL_GetError() +
                          "); the picture plays without sound");
            return false;
        }
        ownAudioSystem_ = true;
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &SdlVideoSound::Feed;
        want.userdata = this;
        // SDL opens the device paused, so Feed cannot run before Start, when queue_ exists. Rate
        // and channel count may differ from the request and are read back from have; the sample
        // format may not, so SDL converts it if needed.
        device_ =
            SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (device_ == 0) {
            TurnOff(std::string("no audio device (") + SDL_GetError() + ")");
            return false;
        }
        rate_ = have.freq;
        format_ = have.format;
        channels_ = have.channels;
        silence = have.silence;
    }
    AVSampleFormat out = SampleFormatFor(format_);
    if (out == AV_SAMPLE_FMT_NONE || rate_ <= 0 || channels_ <= 0) {
        TurnOff("the audio device's format is not one the sound can be converted to");
        return false;
    }
    AVChannelLayout inLayout{}, outLayout{};
    if (codec_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, codec_->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&inLayout, &codec_->ch_layout);
    av_channel_layout_default(&outLayout, channels_);
    int rc = swr_alloc_set_opts2(&resampler_, &outLayout, out, rate_, &inLayout, codec_->sample_fmt,
                                 codec_->sample_rate, 0, nullptr);
    // A mono voice comes out of every speaker at its own level, as the game's mono sounds do,
    // rather than the quieter share a centre speaker's sound gets when folded into two.
    if (rc >= 0 && inLayout.nb_channels == 1) {
        // One weight per output channel for the single input channel, {1.0, 1.0} for stereo; it
        // must be set before swr_init.
        std::vector<double> everySpeaker(static_cast<std::size_t>(channels_), 1.0);
        rc = swr_set_matrix(resampler_, everySpeaker.data(), 1);
    }
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (rc < 0 || swr_init(resampler_) < 0) {
        TurnOff("the sound of " + path + " cannot be converted for the audio device");
        return false;
    }
    queue_ = std::make_unique<VideoSoundQueue>(channels_ * av_get_bytes_per_sample(out), silence);
    scratch_.resize(16384);
    return true;
}

// Clears each flag as it goes, so a second call releases nothing twice. The callback is stopped
// before queue_ goes, since Feed uses the queue unchecked.
void SdlVideoSound::TurnOff(const std::string& why) {
    if (hooked_) Mix_HookMusic(nullptr, nullptr);  // returns once the callback has let go
    hooked_ = false;
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (ownAudioSystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownAudioSystem_ = false;
    if (!why.empty()) VideoLogError("Video: " + why + "; the picture plays without sound");
    queue_.reset();
}

// The queue's front stands at 0 until now, so sound decoded ahead of this call waits there instead
// of being dropped as late.
void SdlVideoSound::Start() {
    if (!queue_) return;
    if (device_ != 0)
        SDL_PauseAudioDevice(device_, 0);
    else
        Mix_HookMusic(&SdlVideoSound::Feed, this);
}

void SdlVideoSound::SetVolume(float volume) {
    // 0.5 becomes 64 of 128. volume_ starts at 0, so the track is silent until this is called.
    volume_ = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * SDL_MIX_MAXVOLUME));
}

double SdlVideoSound::decodedUntil() const {
    // Also 0 once the sound is off, so a caller has to ask on() as well.
    return queue_ ? static_cast<double>(queue_->end()) / rate_ : 0.0;
}

void SdlVideoSound::Decode(const AVPacket* packet) {
    if (!queue_) return;
    int rc = avcodec_send_packet(codec_, packet);
    if (rc < 0 && rc != AVERROR_EOF) {
        // One damaged piece is a short silence, not the end of the sound.
        if (!warned_)
            VideoLogError("Video: a piece of the sound of " + path_ + " could not be decoded");
        warned_ = true;
        return;
    }
    // Put may turn the sound off, so queue_ is tested again before each frame.
    while (queue_ && avcodec_receive_frame(codec_, frame_) == 0) {
        Put(frame_);
        av_frame_unref(frame_);
    }
    // The resampler holds samples back too; with the decoder drained, a null frame brings out the
    // last of them.
    if (!packet && queue_) Put(nullptr);
}

void SdlVideoSound::Put(const AVFrame* frame) {
    int inSamples = frame ? frame->nb_samples : 0;
    int room = swr_get_out_samples(resampler_, inSamples);
    if (room <= 0) return;
    if (frame && frame->best_effort_timestamp != AV_NOPTS_VALUE) {
        // Where this piece belongs on the picture's clock; small disagreements with the running
        // position are rounding, and following them would click.
        double seconds = static_cast<double>(frame->best_effort_timestamp) * timeBase_ - origin_;
        // The resampler gives out its held samples first, so the output starts earlier than this
        // frame. At 48000 Hz, 2.0 s with an origin of 0.5 is 72000, and 100 held frames make it
        // 71900.
        std::int64_t at = std::llround(seconds * rate_) - swr_get_delay(resampler_, rate_);
        // The first timestamp is taken as it is; later ones only when off by more than a tenth of
        // a second, 4800 frames at 48000 Hz.
        if (!placed_ || std::llabs(at - next_) > rate_ / 10) next_ = at;
        placed_ = true;
    }
    converted_.resize(static_cast<std::size_t>(room) * queue_->frameBytes());
    std::uint8_t* out = converted_.data();
    int made = swr_convert(resampler_, &out, room,
                           frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
                           inSamples);
    if (made < 0) {
        TurnOff("the sound of " + path_ + " cannot be converted");
        return;
    }
    queue_->Push(next_, out, static_cast<std::size_t>(made));
    // room is an upper bound, so the position moves by what was made and the next piece joins on
    // without a gap.
    next_ += made;
}

void SdlVideoSound::Feed(void* self, std::uint8_t* stream, int len) {
    auto& sound = *static_cast<SdlVideoSound*>(self);
    if (len <= 0) return;
    auto bytes = static_cast<std::size_t>(len);
    if (sound.scratch_.size() < bytes) sound.scratch_.resize(bytes);
    std::size_t frames = bytes / sound.queue_->frameBytes();
    sound.queue_->Pull(sound.scratch_.data(), frames);
    // SDL_MixAudioFormat adds to the buffer, so it must hold silence first; mixing is also where
    // the volume is applied. Bytes beyond the last whole frame stay silent.
    std::memset(stream, sound.format_ == AUDIO_U8 ? 0x80 : 0, bytes);
    SDL_MixAudioFormat(stream, sound.scratch_.data(), sound.format_,
                       static_cast<Uint32>(frames * sound.queue_->frameBytes()), sound.volume_);
}

}  // namespace engine

#pragma once
// The sound track of a video in the window: decoded, converted to the audio device's format and
// heard through the mixer the game's sounds use (or, when the mixer is not open, a device of its
// own), on the same clock as the picture, at the game's master volume. When there is no device
// or the track cannot be decoded, one line says so and the picture plays on alone.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/VideoSoundQueue.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace engine {

class SdlVideoSound {
  public:
    // Prepares the best sound stream of `format`; `origin` is the moment, in seconds of the file's
    // timestamps, that the picture's clock counts from.
    SdlVideoSound(AVFormatContext* format, double origin, const std::string& path);
    ~SdlVideoSound();
    SdlVideoSound(const SdlVideoSound&) = delete;
    SdlVideoSound& operator=(const SdlVideoSound&) = delete;

    bool on() const { return queue_ != nullptr; }
    int stream() const { return stream_; }

    // The device starts taking sound: the clock's zero.
    void Start();
    // Decodes a packet of the sound stream; null drains the decoder at the end of the file.
    void Decode(const AVPacket* packet);
    // Seconds on the clock up to which sound has been decoded.
    double decodedUntil() const;
    // 0 mutes, 1 is full.
    void SetVolume(float volume);

  private:
    bool OpenDevice(const std::string& path);
    bool OpenDecoder(AVFormatContext* format, const std::string& path);
    void Put(const AVFrame* frame);
    void TurnOff(const std::string& why);
    static void Feed(void* self, std::uint8_t* stream, int len);

    int stream_ = -1;
    double origin_ = 0;
    double timeBase_ = 0;
    AVCodecContext* codec_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVFrame* frame_ = nullptr;
    std::unique_ptr<VideoSoundQueue> queue_;
    std::vector<std::uint8_t> converted_;
    std::vector<std::uint8_t> scratch_;  // the device's side only
    std::int64_t next_ = 0;
    bool placed_ = false;
    bool warned_ = false;
    std::string path_;

    int rate_ = 0;
    std::uint16_t format_ = 0;
    int channels_ = 0;
    std::uint32_t device_ = 0;  // our own device, when the mixer is not open
    bool ownAudioSystem_ = false;
    bool hooked_ = false;
    std::atomic<int> volume_{0};
};

}  // namespace engine

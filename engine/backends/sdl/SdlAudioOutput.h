#pragma once
// Sound through SDL_mixer: clips decoded (WAV or Ogg Vorbis, from their bytes) on first play and
// mixed on free channels; the master volume scales every channel at once. A sound played once
// starts at its first audible sample, so the mixer's next buffer already carries it; a looping
// one keeps its silence, which is part of its beat.

#include <map>
#include <memory>

#include "engine/audio/AudioSource.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioOutput : public AudioOutput {
  public:
    // Opens the audio device; opened() is false (and the reason logged) when there is none.
    SdlAudioOutput();
    ~SdlAudioOutput() override;
    // Samples per channel the device is asked to take at a time: 11.6 ms at 44.1 kHz.
    static constexpr int kBufferFrames = 512;
    bool opened() const { return opened_; }

    int Play(const AudioClipPtr& clip, float volume) override;
    int PlayLooping(const AudioClipPtr& clip, float volume) override;
    void Stop(int id) override;
    void SetVolume(int id, float volume) override;
    void SetMasterVolume(float volume) override;
    void Prepare(const AudioClipPtr& clip) override;
    // Whether the sound with this id is still being mixed.
    bool IsMixing(int id) const;

  private:
    int Start(const AudioClipPtr& clip, float volume, int loops);
    struct Decoded {
        std::weak_ptr<AudioClip> clip;
        Mix_Chunk* chunk = nullptr;  // the whole clip
        // The same samples from the first audible one on (chunk itself when it starts at once).
        Mix_Chunk* fromSound = nullptr;
    };
    const Decoded* DecodedFor(const AudioClipPtr& clip);
    void Free(Decoded& decoded);
    void ForgetExpiredClips();
    struct Playing {
        int channel;
        Mix_Chunk* chunk;
    };
    bool opened_ = false;
    // The mixer's own format: the silence before a sound is found in 16-bit samples only.
    bool sixteenBit_ = false;
    int channels_ = 2;
    std::map<const AudioClip*, Decoded> decoded_;
    std::map<int, Playing> playing_;
    int nextId_ = 1;
};

}  // namespace engine

#pragma once
// Plays clips. "Is playing" follows game time for the clip's length in every backend, so waits on
// audio behave the same headless and in the window; the window backend also mixes the samples.

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource;

// What a backend does with sound. The default (headless) one does nothing audible.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // Returns a channel id (or -1).
    virtual int Play(const AudioClipPtr& clip, float volume) {
        (void)clip;
        (void)volume;
        return -1;
    }
    // A sound that repeats until stopped (a looping source).
    virtual int PlayLooping(const AudioClipPtr& clip, float volume) { return Play(clip, volume); }
    virtual void Stop(int channel) { (void)channel; }
    // A new volume for a sound that is already playing.
    virtual void SetVolume(int channel, float volume) {
        (void)channel;
        (void)volume;
    }
    virtual void SetMasterVolume(float volume) { (void)volume; }
    // Decodes the clip now, where the backend decodes at all, so its first play starts at once.
    virtual void Prepare(const AudioClipPtr& clip) { (void)clip; }
};

class AudioSource : public Component {
  public:
    AudioClipPtr clip;
    float volume = 1;
    int priority = 128;
    bool loop = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    bool isPlaying() const;
    // Plays a clip over whatever this source plays; does not change clip or isPlaying.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);

    // 0 mutes everything; applies to sounds already playing.
    static void SetMasterVolume(float volume);
    static float masterVolume();
    static void SetOutput(std::unique_ptr<AudioOutput> output);
    // A scene prepares the clips it answers taps with while it loads: a clip's first play then
    // waits on no decoding.
    static void Prepare(const AudioClipPtr& clip);
    static AudioOutput& Output();

  protected:
    void Awake() override;
    // A change of volume reaches a sound that is already playing.
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    double startedAt_ = 0;
    bool playing_ = false;
    int channel_ = -1;
    float playingVolume_ = 1;  // the volume the output was last given
};

}  // namespace engine

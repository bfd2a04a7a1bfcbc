/*
 * Tracks what each source is playing against game time and sends the audible part to one shared
 * output, which begins as the base class that makes no sound. Play notes the start time and the
 * channel id it gets back; Update and Stop act on that id later. A silent clip gets no channel but
 * still counts as playing for its length.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/Time.h"

namespace engine {

namespace {
std::unique_ptr<AudioOutput>& OutputSlot() {
    static std::unique_ptr<AudioOutput> output = std::make_unique<AudioOutput>();
    return output;
}
float g_master = 1;
}  // namespace

void AudioSource::SetOutput(std::unique_ptr<AudioOutput> output) {
    OutputSlot() = output ? std::move(output) : std::make_unique<AudioOutput>();
    // The stored master level is handed over here, so a level set before the swap carries on.
    OutputSlot()->SetMasterVolume(g_master);
}
AudioOutput& AudioSource::Output() {
    return *OutputSlot();
}
void AudioSource::Prepare(const AudioClipPtr& clip) {
    if (clip && !clip->silent) Output().Prepare(clip);
}

void AudioSource::SetMasterVolume(float volume) {
    g_master = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
    Output().SetMasterVolume(g_master);
}
float AudioSource::masterVolume() {
    return g_master;
}

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
    // Stopped first, because the channel id is about to be replaced.
    Stop();
    if (!clip) return;
    startedAt_ = Time::timeAsDouble();
    playing_ = true;
    playingVolume_ = volume;
    if (!clip->silent)
        channel_ = loop ? Output().PlayLooping(clip, volume) : Output().Play(clip, volume);
}

void AudioSource::Stop() {
    if (channel_ >= 0) Output().Stop(channel_);
    channel_ = -1;
    playing_ = false;
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip) return false;
    if (loop) return true;
    // 22050 samples at 44100 Hz started at 2.0 s count as playing until 2.5 s.
    return Time::timeAsDouble() < startedAt_ + static_cast<double>(clip->length());
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (oneShot && !oneShot->silent) Output().Play(oneShot, volume * volumeScale);
}

void AudioSource::Update() {
    if (channel_ < 0 || volume == playingVolume_) return;
    playingVolume_ = volume;
    Output().SetVolume(channel_, volume);
}

void AudioSource::OnDisable() {
    Stop();
}
void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine

#pragma once
// The app's single audio player: one-shots that may overlap anything, a first-in first-out queue
// that plays clips one after another with a short gap, and the app-wide mute preference with its
// two indicators. One player object lives for the whole run; a later copy removes itself.

#include <deque>
#include <functional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"

using QueueEmpty = std::function<void()>;

class Audio : public engine::Component {
  public:
    static constexpr const char* kAudioPlayingKey = "AudioPlaying";
    static constexpr float kOneShotLinger = 0.5f;
    static constexpr int kOneShotPriority = 10;

    // The object of the one live player (named so as not to hide Component::self).
    static inline engine::Ref<engine::GameObject> selfObject;

    std::deque<engine::AudioClipPtr> Buffer;
    bool Playing = false;
    QueueEmpty callback;
    engine::RoutineHandle stackPlayer;
    engine::Ref<engine::GameObject> changeAudioStateMuted;
    engine::Ref<engine::GameObject> changeAudioStateUnuted;

    // The live player; throws engine::NullReference before one exists.
    static engine::Ref<Audio> Instance();

    // At once, over anything else sounding; nothing for no clip.
    void Play(const engine::AudioClipPtr& clip);
    static void PlayClipAtPoint(const engine::AudioClipPtr& clip, engine::Vector3 pos,
                                float volume);

    void PlayQueued(const engine::AudioClipPtr& clip);
    // Replaces the queue and the callback (the old one is dropped uncalled).
    void PlayQueued(const std::vector<engine::AudioClipPtr>& clips, QueueEmpty queueEmpty);
    void PlayQueued(const std::vector<engine::AudioClipPtr>& clips) { PlayQueued(clips, nullptr); }
    // A clip already sounding plays to its end; the queue and the callback stay.
    void stopPlayingQueue();

    void setAudioState(bool state);
    void updateAudioState();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    engine::Routine PlayStack();
};

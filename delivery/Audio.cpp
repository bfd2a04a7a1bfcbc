#include "delivery/Audio.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/storage/PlayerPrefs.h"

namespace {
engine::Routine DestroyAfter(engine::Ref<engine::GameObject> object, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    engine::Destroy(object);
}
}  // namespace

engine::Ref<Audio> Audio::Instance() {
    return selfObject->GetComponent<Audio>();
}

void Audio::Awake() {
    if (selfObject && selfObject != gameObjectRef()) {
        // A later copy is destroyed at once; its AddComponent hands back an empty handle.
        engine::DestroyImmediate(gameObjectRef());
        return;
    }
    engine::DontDestroyOnLoad(gameObjectRef());
    selfObject = gameObjectRef();
    Buffer.clear();
    if (stackPlayer) StopCoroutine(stackPlayer);
    stackPlayer = {};
    Playing = false;
    updateAudioState();
}

void Audio::OnDestroy() {
    if (selfObject == gameObjectRef()) selfObject.Reset();
}

void Audio::Play(const engine::AudioClipPtr& clip) {
    if (!clip) return;
    PlayClipAtPoint(clip, transform().position(), 1);
}

void Audio::PlayClipAtPoint(const engine::AudioClipPtr& clip, engine::Vector3 pos, float volume) {
    if (!clip) return;
    auto object = engine::GameObject::Create("OneShotAudio");
    object->transform().SetPosition(pos);
    auto source = object->AddComponent<engine::AudioSource>();
    source->clip = clip;
    source->volume = volume;
    source->priority = kOneShotPriority;
    source->Play();
    engine::World::Current().StartRoutine(DestroyAfter(object, clip->length() + kOneShotLinger));
}

void Audio::PlayQueued(const engine::AudioClipPtr& clip) {
    // A missing clip (an instruction the bundle lacks) would stop the queue routine midway and
    // leave Playing set for good, so it never enters the queue.
    if (!clip) {
        engine::Debug::Log("[Audio] no clip to queue");
        return;
    }
    if (std::find(Buffer.begin(), Buffer.end(), clip) == Buffer.end()) Buffer.push_back(clip);
    if (!Playing) stackPlayer = StartCoroutine(PlayStack());
}

void Audio::PlayQueued(const std::vector<engine::AudioClipPtr>& clips, QueueEmpty queueEmpty) {
    Buffer.clear();
    if (stackPlayer) StopCoroutine(stackPlayer);
    callback = std::move(queueEmpty);
    Playing = false;
    for (const auto& clip : clips)
        PlayQueued(clip);
}

void Audio::stopPlayingQueue() {
    if (stackPlayer) StopCoroutine(stackPlayer);
    Playing = false;
}

engine::Routine Audio::PlayStack() {
    Playing = true;
    while (!Buffer.empty()) {
        engine::AudioClipPtr clip = Buffer.front();
        Buffer.pop_front();
        Play(clip);
        // Measured in double game time: the gap as a float (0.2f) would push a wait that ends
        // exactly on a frame into the next one.
        double until = engine::Time::timeAsDouble() + static_cast<double>(clip->length()) + 0.2;
        // A named awaiter: GCC 12 destroys a lambda temporary of a co_await expression twice.
        auto gapOver =
            engine::WaitUntil([until] { return engine::Time::timeAsDouble() + 1e-9 >= until; });
        co_await gapOver;
    }
    Playing = false;
    if (callback) {
        // The callback may queue again and store a new callback; it runs from a copy so that
        // replacing the stored one cannot destroy it midway.
        QueueEmpty call = callback;
        call();
        callback = nullptr;
    }
}

void Audio::setAudioState(bool state) {
    engine::PlayerPrefs::SetInt(kAudioPlayingKey, state ? 1 : 0);
    engine::PlayerPrefs::Save();
    updateAudioState();
}

void Audio::updateAudioState() {
    bool on = engine::PlayerPrefs::GetInt(kAudioPlayingKey, 1) == 1;
    engine::AudioSource::SetMasterVolume(on ? 1.0f : 0.0f);
    if (changeAudioStateUnuted) changeAudioStateUnuted->SetActive(on);
    if (changeAudioStateMuted) changeAudioStateMuted->SetActive(!on);
}

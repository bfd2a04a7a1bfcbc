#include "engine/backends/sdl/SdlAudioOutput.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/audio/LeadingSilence.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {
int MixVolume(float v) {
    // Clamped, then scaled to the mixer's whole steps: with a maximum of 128, 0.5 gives 64 and 1.7
    // gives 128.
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

SdlAudioOutput::SdlAudioOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::LogError(std::string("Sound: no audio device: ") + SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
        Debug::LogError(std::string("Sound: cannot open the audio device: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(32);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0 && channels > 0) {
        sixteenBit_ = format == AUDIO_S16SYS;
        channels_ = channels;
    }
    opened_ = true;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (!opened_) return;
    Mix_HaltChannel(-1);
    for (auto& [key, d] : decoded_)
        Free(d);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const SdlAudioOutput::Decoded* SdlAudioOutput::DecodedFor(const AudioClipPtr& clip) {
    auto it = decoded_.find(clip.get());
    if (it != decoded_.end() && it->second.clip.lock() == clip) return &it->second;
    ForgetExpiredClips();
    Mix_Chunk* chunk = nullptr;
    if (clip->sourceBytes)
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(clip->sourceBytes->data(),
                                                  static_cast<int>(clip->sourceBytes->size())),
                               1);
    else if (!clip->sourcePath.empty())
        chunk = Mix_LoadWAV(clip->sourcePath.c_str());
    if (!chunk) {
        Debug::LogError("Sound: cannot decode clip \"" + clip->name + "\": " + Mix_GetError());
        return nullptr;
    }
    Decoded d{clip, chunk, chunk};
    if (sixteenBit_) {
        std::span<const std::int16_t> samples(reinterpret_cast<const std::int16_t*>(chunk->abuf),
                                              chunk->alen / sizeof(std::int16_t));
        std::size_t skip = LeadingSilentFrames(samples, channels_) *
                           static_cast<std::size_t>(channels_) * sizeof(std::int16_t);
        // A view into the same samples: freeing it leaves them to the whole chunk.
        if (skip > 0)
            if (Mix_Chunk* view =
                    Mix_QuickLoad_RAW(chunk->abuf + skip, chunk->alen - static_cast<Uint32>(skip)))
                d.fromSound = view;
    }
    return &(decoded_[clip.get()] = d);
}

void SdlAudioOutput::Free(Decoded& d) {
    // Freeing a chunk halts the channels that play it.
    if (d.fromSound != d.chunk) Mix_FreeChunk(d.fromSound);
    Mix_FreeChunk(d.chunk);
    d = {};
}

void SdlAudioOutput::ForgetExpiredClips() {
    for (auto it = decoded_.begin(); it != decoded_.end();) {
        if (!it->second.clip.expired()) {
            ++it;
            continue;
        }
        Free(it->second);
        it = decoded_.erase(it);
    }
}

int SdlAudioOutput::Start(const AudioClipPtr& clip, float volume, int loops) {
    if (!opened_ || !clip || clip->silent) return -1;
    const Decoded* decoded = DecodedFor(clip);
    if (!decoded) return -1;
    Mix_Chunk* chunk = loops == 0 ? decoded->fromSound : decoded->chunk;
    int channel = Mix_PlayChannel(-1, chunk, loops);
    if (channel < 0) {
        Debug::Log("Sound: every channel is busy; \"" + clip->name + "\" was not played");
        return -1;
    }
    Mix_Volume(channel, MixVolume(volume));
    for (auto it = playing_.begin(); it != playing_.end();)
        it = it->second.channel == channel ? playing_.erase(it) : std::next(it);
    int id = nextId_++;
    playing_[id] = {channel, chunk};
    return id;
}

int SdlAudioOutput::Play(const AudioClipPtr& clip, float volume) {
    return Start(clip, volume, 0);
}
int SdlAudioOutput::PlayLooping(const AudioClipPtr& clip, float volume) {
    // A loop count of -1 repeats until halted; 0 plays once.
    return Start(clip, volume, -1);
}

bool SdlAudioOutput::IsMixing(int id) const {
    auto it = playing_.find(id);
    return it != playing_.end() && Mix_Playing(it->second.channel) &&
           Mix_GetChunk(it->second.channel) == it->second.chunk;
}

void SdlAudioOutput::Stop(int id) {
    // A channel may have moved on to another sound since; stop it only if it still plays ours.
    if (IsMixing(id)) Mix_HaltChannel(playing_[id].channel);
    playing_.erase(id);
}

void SdlAudioOutput::SetVolume(int id, float volume) {
    if (IsMixing(id)) Mix_Volume(playing_[id].channel, MixVolume(volume));
}

void SdlAudioOutput::Prepare(const AudioClipPtr& clip) {
    if (opened_ && clip && !clip->silent) DecodedFor(clip);
}

void SdlAudioOutput::SetMasterVolume(float volume) {
    if (opened_) Mix_MasterVolume(MixVolume(volume));
}

}  // namespace engine

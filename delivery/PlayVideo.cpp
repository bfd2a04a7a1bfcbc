#include "delivery/PlayVideo.h"

#include <functional>

#include "engine/core/Debug.h"
#include "engine/core/Routine.h"
#include "engine/platform/Video.h"
#include "engine/storage/PlayerPrefs.h"

namespace {
engine::Routine PlayOnce(std::shared_ptr<PlayVideo::Flag> wait) {
    engine::Debug::LogDebug("should play video");
    auto playing = engine::Video::PlayFullScreen(PlayVideo::kVideoFile);
    // A named predicate: a lambda made inside the co_await operand is destroyed too early.
    std::function<bool()> ended = [playing] { return playing.isDone(); };
    co_await engine::WaitUntil(ended);
    engine::Debug::LogDebug("should of played video");
    engine::PlayerPrefs::SetInt(PlayVideo::kPlayedKey, 1);
    engine::PlayerPrefs::Save();
    engine::Debug::LogDebug("attempted to play video");
    wait->complete = true;
}
}  // namespace

void PlayVideo::Start() {
    wait = std::make_shared<Flag>();
    engine::Debug::LogDebug("attempting to play video");
    if (engine::PlayerPrefs::GetInt(kPlayedKey, 0) != 1) {
        StartCoroutine(PlayOnce(wait));
        return;
    }
    engine::Debug::LogDebug("attempted to play video");
    wait->complete = true;
}

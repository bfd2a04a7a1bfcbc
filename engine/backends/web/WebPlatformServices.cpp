// The platform calls in the browser: a link opens in a new tab (a mail link in the mail app), and
// a video plays in the page's own <video> element over the game, which runs on underneath until
// the video ends. The browser holds sound back until the page is first touched: the video waits
// on its first picture for the tap that unlocks sound (the page asks for it), and plays muted only
// if the browser still refuses sound then.

#include <emscripten/emscripten.h>

#include <map>

#include "engine/backends/sdl/SdlPlatformServices.h"
#include "engine/core/Debug.h"

namespace {
std::map<int, std::function<void()>>& PendingVideos() {
    static std::map<int, std::function<void()>> pending;
    return pending;
}
}  // namespace

// Called by the page when a video ended or could not be played.
extern "C" EMSCRIPTEN_KEEPALIVE void velto_video_ended(int id) {
    auto& pending = PendingVideos();
    auto it = pending.find(id);
    if (it == pending.end()) return;
    auto ended = std::move(it->second);
    pending.erase(it);
    if (ended) ended();
}

// clang-format off
EM_JS(int, velto_open_url, (const char* url), {
    // With "noopener" the browser answers null even when it opened the link, so the opener is cut here.
    var opened = window.open(UTF8ToString(url), "_blank");
    if (!opened) return 0;
    opened.opener = null;
    return 1;
});

EM_JS(void, velto_start_video, (const char* path, int id), {
    var file = UTF8ToString(path);
    var ended = false;
    var url = null;
    var video = null;
    function finish(why) {
        if (ended) return;
        ended = true;
        if (why) console.error("Video: " + file + ": " + why);
        if (video && video.parentNode) video.parentNode.removeChild(video);
        if (url) URL.revokeObjectURL(url);
        Module._velto_video_ended(id);
    }
    try {
        url = URL.createObjectURL(new Blob([FS.readFile(file)], {type: "video/mp4"}));
        video = document.createElement("video");
        video.src = url;
        video.playsInline = true;
        video.style.cssText = "position:absolute;inset:0;width:100%;height:100%;" +
                              "background:#000;object-fit:contain;z-index:5";
        video.addEventListener("ended", function() { finish(null); });
        // As on the desktop, a tap after the first second of playing skips the rest.
        var shown = Infinity;
        video.addEventListener("pointerdown", function() {
            if (performance.now() - shown > 1000) finish(null);
        });
        video.addEventListener("error", function() { finish("the browser cannot play it"); });
        document.body.appendChild(video);
        var play = function() {
            if (ended) return;
            shown = performance.now();
            video.play().catch(function() {
                video.muted = true;
                video.play().catch(function(e) { finish("not played: " + e); });
            });
        };
        if (Module.veltoWhenSoundUnlocked) Module.veltoWhenSoundUnlocked(play);
        else play();
    } catch (e) {
        finish("not played: " + e);
    }
});
// clang-format on

namespace engine {

bool SdlPlatformServices::OpenURL(const std::string& url) {
    if (velto_open_url(url.c_str())) return true;
    Debug::LogError("Cannot open the link " + url + ": the browser refused a new window");
    return false;
}

void SdlPlatformServices::PlayVideo(const std::string& path) {
    // Nothing may block a page; the video plays through StartVideo and the frames go on. The page
    // draws it, not the renderer.
    (void)renderer_;
    StartVideo(path, {});
}

void SdlPlatformServices::StartVideo(const std::string& path, std::function<void()> ended) {
    static int next = 0;
    int id = ++next;
    PendingVideos()[id] = std::move(ended);
    velto_start_video(path.c_str(), id);
}

}  // namespace engine


#include <SDL2/SDL.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <deque>
#include <functional>
#include <string>

#include "engine/backends/sdl/SdlVideoSound.h"
#include "engine/backends/sdl/VideoHost.h"
#include "engine/platform/Video.h"

namespace engine {

namespace {
// Pictures decoded ahead of their time, so the sound that the file stores after them can be
// reached; the upper bound keeps a file with far-apart sound from filling memory.
constexpr std::size_t kPicturesAhead = 4;
constexpr std::size_t kMostPicturesHeld = 64;
// Sound decoded ahead of the clock, so the device never runs dry while a picture is decoded.
constexpr double kSoundAhead = 0.5;

struct Picture {
    AVFrame* frame;
    double due;  // seconds on the video's clock
};

struct Decoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* yuv = nullptr;
    AVPacket* packet = nullptr;
    SDL_Texture* texture = nullptr;
    std::deque<Picture> pictures;
    ~Decoder() {
        for (auto& p : pictures)
            av_frame_free(&p.frame);
        if (texture) SDL_DestroyTexture(texture);
        av_packet_free(&packet);
        if (yuv) av_freep(&yuv->data[0]);
        av_frame_free(&yuv);
        sws_freeContext(scaler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
    void DropFront() {
        av_frame_free(&pictures.front().frame);
        pictures.pop_front();
    }
};

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The largest box of the picture's shape that fits the window, centred.
SDL_Rect Letterbox(int windowW, int windowH, double pictureAspect) {
    int w = windowW, h = static_cast<int>(windowW / pictureAspect);
    if (h > windowH) {
        h = windowH;
        w = static_cast<int>(windowH * pictureAspect);
    }
    return {(windowW - w) / 2, (windowH - h) / 2, w, h};
}

// False when the window was asked to close, or (once skipping is allowed) a tap or click asked
// to skip the rest.
bool PumpEvents(bool skippable = false) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            SDL_PushEvent(&e);
            return false;
        }
        bool tap = e.type == SDL_FINGERDOWN ||
                   (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID);
        if (tap && skippable) {
            VideoLog("Video: skipped by a tap");
            return false;
        }
    }
    return true;
}

double Seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}
}  // namespace

bool PlayVideoFile(SDL_Renderer* renderer, const std::string& path,
                   const std::function<void(double)>& watcher) {
    Decoder d;
    int rc = avformat_open_input(&d.format, path.c_str(), nullptr, nullptr);
    if (rc < 0) {
        VideoLogError("Video: cannot open " + path + ": " + AvError(rc));
        return false;
    }
    if ((rc = avformat_find_stream_info(d.format, nullptr)) < 0) {
        VideoLogError("Video: cannot read " + path + ": " + AvError(rc));
        return false;
    }
    const AVCodec* codec = nullptr;
    int stream = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0 || !codec) {
        VideoLogError("Video: no playable picture in " + path);
        return false;
    }
    AVStream* video = d.format->streams[stream];
    d.codec = avcodec_alloc_context3(codec);
    if (!d.codec || avcodec_parameters_to_context(d.codec, video->codecpar) < 0 ||
        (rc = avcodec_open2(d.codec, codec, nullptr)) < 0) {
        VideoLogError("Video: cannot decode " + path);
        return false;
    }
    int w = d.codec->width, h = d.codec->height;
    d.yuv = av_frame_alloc();
    d.packet = av_packet_alloc();
    d.scaler = sws_getContext(w, h, d.codec->pix_fmt, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                              nullptr, nullptr, nullptr);
    d.texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!d.yuv || !d.packet || !d.scaler || !d.texture ||
        av_image_alloc(d.yuv->data, d.yuv->linesize, w, h, AV_PIX_FMT_YUV420P, 32) < 0) {
        VideoLogError("Video: cannot prepare the picture of " + path);
        return false;
    }
    AVRational sar = video->codecpar->sample_aspect_ratio;
    double aspect = static_cast<double>(w) / h * (sar.num > 0 && sar.den > 0 ? av_q2d(sar) : 1.0);
    double timeBase = av_q2d(video->time_base);
    // Picture and sound count from the file's common start, so they stay together.
    double origin = d.format->start_time != AV_NOPTS_VALUE
                        ? static_cast<double>(d.format->start_time) / AV_TIME_BASE
                        : 0.0;
    AVRational rate = av_guess_frame_rate(d.format, video, nullptr);
    double frameSeconds = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 25;
    SdlVideoSound sound(d.format, origin, path);

    bool ended = false;
    double lastDue = -frameSeconds;
    auto receivePictures = [&]() {
        for (;;) {
            AVFrame* frame = av_frame_alloc();
            if (!frame || avcodec_receive_frame(d.codec, frame) != 0) {
                av_frame_free(&frame);
                return;
            }
            int64_t pts = frame->best_effort_timestamp;
            double due = pts != AV_NOPTS_VALUE ? static_cast<double>(pts) * timeBase - origin
                                               : lastDue + frameSeconds;
            lastDue = due;
            d.pictures.push_back({frame, due});
        }
    };
    auto readPacket = [&]() {
        if (av_read_frame(d.format, d.packet) < 0) {
            ended = true;
            avcodec_send_packet(d.codec, nullptr);
            receivePictures();
            sound.Decode(nullptr);
            return;
        }
        if (d.packet->stream_index == stream) {
            if (avcodec_send_packet(d.codec, d.packet) == 0) receivePictures();
        } else if (d.packet->stream_index == sound.stream()) {
            sound.Decode(d.packet);
        }
        av_packet_unref(d.packet);
    };
    auto wantMore = [&](double now) {
        return !ended && d.pictures.size() < kMostPicturesHeld &&
               (d.pictures.size() < kPicturesAhead ||
                (sound.on() && sound.decodedUntil() < now + kSoundAhead));
    };

    // The clock starts with the first picture ready, so neither it nor the first sound is late.
    while (wantMore(0))
        readPacket();
    // A window that has just changed size (gone full screen) is drawn at its new size only once
    // its events are seen.
    bool open = PumpEvents();
    // The whole window is the video's, even where the game keeps bars.
    SDL_Rect gameViewport;
    SDL_RenderGetViewport(renderer, &gameViewport);
    SDL_RenderSetViewport(renderer, nullptr);
    sound.SetVolume(VideoMasterVolume());
    sound.Start();
    double start = Seconds();
    auto clock = [&]() { return Seconds() - start; };
    // A tap in the first second is a child finding the screen, not a wish to skip.
    auto skippable = [&]() { return Video::CanSkipAfter(clock()); };
    double endsAt = 0;

    auto show = [&](const Picture& picture) {
        AVFrame* f = picture.frame;
        sws_scale(d.scaler, f->data, f->linesize, 0, h, d.yuv->data, d.yuv->linesize);
        SDL_UpdateYUVTexture(d.texture, nullptr, d.yuv->data[0], d.yuv->linesize[0], d.yuv->data[1],
                             d.yuv->linesize[1], d.yuv->data[2], d.yuv->linesize[2]);
        int ww = 0, wh = 0;
        SDL_GetRendererOutputSize(renderer, &ww, &wh);
        SDL_Rect box = Letterbox(ww, wh, aspect);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, d.texture, nullptr, &box);
        if (watcher) watcher(picture.due);
        SDL_RenderPresent(renderer);
    };
    auto wait = [&](double seconds) {
        open = PumpEvents(skippable());
        SDL_Delay(static_cast<Uint32>(std::clamp(seconds * 1000, 1.0, 4.0)));
    };

    while (open) {
        sound.SetVolume(VideoMasterVolume());
        double now = clock();
        if (d.pictures.empty()) {
            if (ended) break;
            readPacket();
            continue;
        }
        // Behind time, a picture whose successor is already due is skipped, not shown late.
        while (d.pictures.size() >= 2 && d.pictures[1].due <= now)
            d.DropFront();
        const Picture& next = d.pictures.front();
        if (next.due <= now) {
            show(next);
            endsAt = std::max(endsAt, next.due + frameSeconds);
            d.DropFront();
            open = PumpEvents(skippable());
        } else if (wantMore(now)) {
            readPacket();
        } else {
            wait(next.due - now);
        }
    }
    // The last picture stays for its own length, and the sound plays out.
    endsAt = std::max(endsAt, sound.decodedUntil());
    while (open && clock() < endsAt) {
        sound.SetVolume(VideoMasterVolume());
        wait(endsAt - clock());
    }
    SDL_RenderSetViewport(renderer, &gameViewport);
    return true;
}

}  // namespace engine

extern "C" __attribute__((visibility("default"))) int velto_play_video(const VeltoVideoHost* host,
                                                                       SDL_Renderer* renderer,
                                                                       const char* path) {
    engine::SetVideoHost(host);
    std::function<void(double)> watcher;
    if (host && host->watcher)
        watcher = [host](double seconds) { host->watcher(host->watcherContext, seconds); };
    bool played = engine::PlayVideoFile(renderer, path ? path : "", watcher);
    engine::SetVideoHost(nullptr);
    return played ? 1 : 0;
}

#include "engine/backends/sdl/SdlVideoPlayer.h"

#include <SDL2/SDL.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <memory>

#include "engine/core/Debug.h"

namespace engine {

namespace {
struct Decoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* yuv = nullptr;
    AVPacket* packet = nullptr;
    SDL_Texture* texture = nullptr;
    ~Decoder() {
        if (texture) SDL_DestroyTexture(texture);
        av_packet_free(&packet);
        if (yuv) av_freep(&yuv->data[0]);
        av_frame_free(&yuv);
        av_frame_free(&frame);
        sws_freeContext(scaler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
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

// False when the window was asked to close.
bool PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            SDL_PushEvent(&e);
            return false;
        }
    }
    return true;
}
}  // namespace

bool PlayVideoInWindow(SDL_Renderer* renderer, const std::string& path) {
    Decoder d;
    int rc = avformat_open_input(&d.format, path.c_str(), nullptr, nullptr);
    if (rc < 0) {
        Debug::LogError("Video: cannot open " + path + ": " + AvError(rc));
        return false;
    }
    if ((rc = avformat_find_stream_info(d.format, nullptr)) < 0) {
        Debug::LogError("Video: cannot read " + path + ": " + AvError(rc));
        return false;
    }
    const AVCodec* codec = nullptr;
    int stream = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0 || !codec) {
        Debug::LogError("Video: no playable picture in " + path);
        return false;
    }
    AVStream* video = d.format->streams[stream];
    d.codec = avcodec_alloc_context3(codec);
    if (!d.codec || avcodec_parameters_to_context(d.codec, video->codecpar) < 0 ||
        (rc = avcodec_open2(d.codec, codec, nullptr)) < 0) {
        Debug::LogError("Video: cannot decode " + path);
        return false;
    }
    int w = d.codec->width, h = d.codec->height;
    d.frame = av_frame_alloc();
    d.yuv = av_frame_alloc();
    d.packet = av_packet_alloc();
    d.scaler = sws_getContext(w, h, d.codec->pix_fmt, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                              nullptr, nullptr, nullptr);
    d.texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!d.frame || !d.yuv || !d.packet || !d.scaler || !d.texture ||
        av_image_alloc(d.yuv->data, d.yuv->linesize, w, h, AV_PIX_FMT_YUV420P, 32) < 0) {
        Debug::LogError("Video: cannot prepare the picture of " + path);
        return false;
    }
    AVRational sar = video->codecpar->sample_aspect_ratio;
    double aspect = static_cast<double>(w) / h * (sar.num > 0 && sar.den > 0 ? av_q2d(sar) : 1.0);
    double timeBase = av_q2d(video->time_base);
    Uint64 start = SDL_GetTicks64();
    bool open = true;

    auto show = [&]() {
        sws_scale(d.scaler, d.frame->data, d.frame->linesize, 0, h, d.yuv->data, d.yuv->linesize);
        SDL_UpdateYUVTexture(d.texture, nullptr, d.yuv->data[0], d.yuv->linesize[0], d.yuv->data[1],
                             d.yuv->linesize[1], d.yuv->data[2], d.yuv->linesize[2]);
        int64_t pts = d.frame->best_effort_timestamp;
        if (pts != AV_NOPTS_VALUE) {
            double due = static_cast<double>(
                             pts - (video->start_time != AV_NOPTS_VALUE ? video->start_time : 0)) *
                         timeBase;
            while (open && static_cast<double>(SDL_GetTicks64() - start) / 1000.0 < due) {
                open = PumpEvents();
                SDL_Delay(1);
            }
        }
        int ww = 0, wh = 0;
        SDL_GetRendererOutputSize(renderer, &ww, &wh);
        SDL_Rect box = Letterbox(ww, wh, aspect);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, d.texture, nullptr, &box);
        SDL_RenderPresent(renderer);
        open = open && PumpEvents();
    };
    auto drain = [&]() {
        while (open && avcodec_receive_frame(d.codec, d.frame) == 0)
            show();
    };

    while (open && av_read_frame(d.format, d.packet) >= 0) {
        if (d.packet->stream_index == stream && avcodec_send_packet(d.codec, d.packet) == 0)
            drain();
        av_packet_unref(d.packet);
    }
    avcodec_send_packet(d.codec, nullptr);
    drain();
    return true;
}

}  // namespace engine

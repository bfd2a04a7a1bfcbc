#pragma once
// The video player lives in a library of its own, opened at run time only when a video plays, so
// FFmpeg's many libraries are neither loaded nor mapped at start-up. This is the one function it
// exports, in C so that the name is plain, and what it is handed of the engine: its log and the
// master volume (the library holds no engine state of its own).

struct SDL_Renderer;

extern "C" {

struct VeltoVideoHost {
    void (*log)(const char* text);
    void (*logError)(const char* text);
    float (*masterVolume)();
    // Called with each picture drawn but not yet shown and its time in seconds; may be null.
    void (*watcher)(void* context, double seconds);
    void* watcherContext;
};

// 1 when the video played to its end, 0 when it could not be played (the reason logged).
using VeltoPlayVideo = int (*)(const VeltoVideoHost* host, SDL_Renderer* renderer,
                               const char* path);
}

#define VELTO_PLAY_VIDEO_SYMBOL "velto_play_video"

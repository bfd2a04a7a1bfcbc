#include "engine/backends/sdl/SdlBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include "engine/backends/web/WebControlLookup.h"
#include "engine/backends/web/WebTextFields.h"
#endif

#include "engine/audio/AudioSource.h"
#include "engine/backends/sdl/SdlAudioOutput.h"
#include "engine/backends/sdl/SdlPlatformServices.h"
#include "engine/backends/sdl/SdlSceneDrawer.h"
#include "engine/backends/sdl/SdlTextures.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Subsystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

// The keys a text field edits with; every other key is left to the game.
std::optional<UIKey> EditingKey(SDL_Keycode code) {
    static const std::pair<SDL_Keycode, UIKey> kKeys[] = {
        {SDLK_BACKSPACE, UIKey::Backspace}, {SDLK_DELETE, UIKey::Delete},
        {SDLK_LEFT, UIKey::Left},           {SDLK_RIGHT, UIKey::Right},
        {SDLK_HOME, UIKey::Home},           {SDLK_END, UIKey::End},
        {SDLK_RETURN, UIKey::Enter},        {SDLK_KP_ENTER, UIKey::Enter},
        {SDLK_ESCAPE, UIKey::Escape},       {SDLK_TAB, UIKey::Tab}};
    for (auto& [sdl, key] : kKeys)
        if (sdl == code) return key;
    return std::nullopt;
}
// Whether a GL driver has a graphics device to draw with. Without one (a virtual display such as
// Xvfb, a computer with no graphics driver) SDL's OpenGL renderer is Mesa's software rasteriser:
// measured here, it loads LLVM for some 90 MB and 150 ms before the first frame and draws no
// faster than SDL's own software renderer. SDL_RENDER_DRIVER in the environment still wins.
bool HasGraphicsDevice() {
#ifdef __linux__
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return false;
#else
    return true;
#endif
}

// The world's draw phase hands over to the backend that owns the window.
class SdlDrawSystem : public Subsystem {
  public:
    SdlBackend* backend = nullptr;
    int order() const override { return 100; }
    void Draw() override {
        if (backend) backend->Draw();
    }
};
}  // namespace

SdlBackend::SdlBackend(World& world, const WindowSettings& settings)
    : world_(world), settings_(settings) {
    // Touches arrive as touches; no mouse copies of them, and no touch copies of the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    bool software = settings.software || !HasGraphicsDevice();
    if (software) {
        // Drawn into the window's own frame buffer: no OpenGL context behind it either.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
#ifdef __EMSCRIPTEN__
    // Keys typed into the page's own text elements (over the drawn fields) must reach those
    // elements, not be taken by SDL from the whole window.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    KeepPageControlLookup();
#endif
    // Naming a driver turns SDL's batching of draw calls off unless it is asked for.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        failure_ = std::string("no display: ") + SDL_GetError();
        Debug::LogError("Window: " + failure_);
        return;
    }
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (!window_) {
        failure_ = std::string("cannot open a window: ") + SDL_GetError();
        Debug::LogError("Window: " + failure_);
        return;
    }
    SDL_SetWindowMinimumSize(window_, 320, 180);
    Uint32 rflags = software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    if (settings.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, -1, rflags);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        failure_ = std::string("cannot draw in the window: ") + SDL_GetError();
        Debug::LogError("Window: " + failure_);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    IMG_Init(IMG_INIT_PNG);
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
        mode.refresh_rate > 0)
        refreshRate_ = mode.refresh_rate;
    textures_ = std::make_unique<SdlTextures>(renderer_);
    drawer_ = std::make_unique<SdlSceneDrawer>(renderer_, *textures_);
    platform_ = std::make_unique<SdlPlatformServices>(renderer_);
    SetPlatform(platform_.get());

    auto audio = std::make_unique<SdlAudioOutput>();
    if (audio->opened()) AudioSource::SetOutput(std::move(audio));

    world_.GetSubsystem<InputSystem>();
    world_.GetSubsystem<PhysicsSystem>();
    world_.GetSubsystem<UISystem>();
    world_.GetSubsystem<SdlDrawSystem>().backend = this;
    UpdateScreenSize();
    SDL_StopTextInput();
    lastTicks_ = SDL_GetPerformanceCounter();
}

SdlBackend::~SdlBackend() {
    if (auto* draw = world_.FindSubsystem<SdlDrawSystem>()) draw->backend = nullptr;
    if (platform_) SetPlatform(nullptr);
    AudioSource::SetOutput(nullptr);
    drawer_.reset();
    textures_.reset();
    platform_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    IMG_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlBackend::UpdateScreenSize() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w <= 0 || h <= 0) return;
    GameArea area = FitGameArea(w, h);
    SDL_Rect viewport{area.x, area.y, area.width, area.height};
    SDL_RenderSetViewport(renderer_, &viewport);
    area_ = area;
    if (area.width != Screen::width() || area.height != Screen::height())
        Screen::SetSize(area.width, area.height);
}

void SdlBackend::FollowTextInput() {
    auto* ui = world_.FindSubsystem<UISystem>();
    bool want = ui && ui->wantsTextInput();
    if (want == textInput_) return;
    textInput_ = want;
    if (want)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void SdlBackend::PollEvents() {
    int winW = 1, winH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(window_, &winW, &winH);
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    float sx = static_cast<float>(outW) / static_cast<float>(winW > 0 ? winW : 1);
    float sy = static_cast<float>(outH) / static_cast<float>(winH > 0 ? winH : 1);
    // Output pixels run down from the window's top; screen pixels run up from the game area's
    // bottom, which may sit inside bars.
    auto fromOutput = [&](float x, float y) {
        return Vector2{x - static_cast<float>(area_.x),
                       static_cast<float>(area_.y + area_.height) - y};
    };
    auto fromWindow = [&](float x, float y) { return fromOutput(x * sx, y * sy); };
    // SDL's renderer has already made a finger's position relative to its viewport, the game
    // area (a touch on a bar is held at the area's edge).
    auto fromTouch = [&](float x, float y) {
        return Vector2{x * static_cast<float>(area_.width),
                       (1 - y) * static_cast<float>(area_.height)};
    };
    auto& ui = world_.GetSubsystem<UISystem>();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    UpdateScreenSize();
                    // The new size is what the events that follow are measured in.
                    SDL_GetWindowSize(window_, &winW, &winH);
                    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
                    sx = static_cast<float>(outW) / static_cast<float>(winW > 0 ? winW : 1);
                    sy = static_cast<float>(outH) / static_cast<float>(winH > 0 ? winH : 1);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    Input::QueuePointerDown(
                        fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    Input::QueuePointerUp(
                        fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    Input::QueuePointerMove(
                        fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEWHEEL: {
                float notches = e.wheel.preciseY;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                if (notches != 0)
                    ui.QueueScroll(fromWindow(static_cast<float>(e.wheel.mouseX),
                                              static_cast<float>(e.wheel.mouseY)),
                                   notches);
                break;
            }
            case SDL_FINGERDOWN:
                if (finger_ < 0) {
                    finger_ = static_cast<long long>(e.tfinger.fingerId);
                    Input::QueuePointerDown(fromTouch(e.tfinger.x, e.tfinger.y));
                }
                break;
            case SDL_FINGERMOTION:
                if (static_cast<long long>(e.tfinger.fingerId) == finger_)
                    Input::QueuePointerMove(fromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (static_cast<long long>(e.tfinger.fingerId) == finger_) {
                    finger_ = -1;
                    Input::QueuePointerUp(fromTouch(e.tfinger.x, e.tfinger.y));
                }
                break;
            case SDL_TEXTINPUT:
                ui.QueueText(e.text.text);
                break;
            case SDL_KEYDOWN:
                if (auto key = EditingKey(e.key.keysym.sym)) ui.QueueKey(*key);
                break;
            default:
                break;
        }
    }
}

void SdlBackend::Draw() {
    if (drawer_) drawer_->DrawFrame();
}

void SdlBackend::Frame() {
    PollEvents();
    Uint64 now = SDL_GetPerformanceCounter();
    double elapsed =
        static_cast<double>(now - lastTicks_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastTicks_ = now;
    // A scene loaded in this step is built at its end: what is drawn is the scene active now.
    drawnScene_ = SceneManager::ActiveSceneName();
    world_.Step(frames_ == 0 ? 0.0 : elapsed);
    FollowTextInput();
#ifdef __EMSCRIPTEN__
    SyncPageTextFields(world_, area_);
#endif
    ++frames_;
}

void SdlBackend::Present() {
    SDL_RenderPresent(renderer_);
    if (drawnScene_ != presentedScene_) {
        presentedScene_ = drawnScene_;
        if (Debug::DebugEnabled())
            Debug::LogDebug("[Window] first frame of " + presentedScene_ + " presented");
    }
    if (!frameCap_) return;
    // Vsync may be missing (a virtual display, a software renderer); the cap keeps the pace anyway.
    // A routine's timed wait that ends before the next frame wakes the loop at its end, so chained
    // waits do not each overshoot by up to a frame; never sooner than a quarter frame, so short
    // waits in a row cannot spin the loop.
    double frame = 1.0 / refreshRate_;
    double wake = std::clamp(world_.SecondsToNextWait(), frame / 4, frame);
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - lastTicks_) /
                   static_cast<double>(SDL_GetPerformanceFrequency());
    // A little past the end: a frame that wakes a hair early only finds the wait still running.
    constexpr double kPastTheEnd = 20e-6;
    if (spent < wake)
        std::this_thread::sleep_for(std::chrono::duration<double>(wake - spent + kPastTheEnd));
}

bool SdlBackend::SaveScreenshot(const std::string& path) {
    // The game area only: reading follows the viewport.
    int w = area_.width, h = area_.height;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool saved = surface &&
                 SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                                      surface->pitch) == 0 &&
                 IMG_SavePNG(surface, path.c_str()) == 0;
    if (!saved)
        Debug::LogError("Window: cannot write the screenshot " + path + ": " + SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return saved;
}

#ifdef __EMSCRIPTEN__
namespace {
struct PageLoop {
    SdlBackend* backend;
    long frames;
};

void PageFrame(void* arg) {
    auto* loop = static_cast<PageLoop*>(arg);
    loop->backend->Frame();
    loop->backend->Present();
    if (loop->backend->quitting() ||
        (loop->frames >= 0 && loop->backend->framesRun() >= loop->frames)) {
        emscripten_cancel_main_loop();
        delete loop;
    }
}
}  // namespace
#endif

bool SdlBackend::Run(long frames, const std::string& screenshotPath) {
    if (!ok()) return false;
#ifdef __EMSCRIPTEN__
    // A page may not loop or sleep: the browser calls one frame per display refresh. This call
    // does not return (main's stack is given up and the page runs on); screenshots are the
    // browser's to take.
    (void)screenshotPath;
    quit_ = false;
    frameCap_ = false;
    emscripten_set_main_loop_arg(&PageFrame, new PageLoop{this, frames}, 0, 1);
    return true;
#endif
    quit_ = false;
    long ran = 0;
    bool saved = true;
    while (!quit_ && (frames < 0 || ran < frames)) {
        Frame();
        ++ran;
        bool last = quit_ || (frames >= 0 && ran == frames);
        // The back buffer is only defined before it is shown.
        if (last && !screenshotPath.empty()) saved = SaveScreenshot(screenshotPath);
        Present();
    }
    if (!screenshotPath.empty() && ran == 0) saved = false;
    return saved;
}

}  // namespace engine

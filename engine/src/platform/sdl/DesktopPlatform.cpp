#include "engine/platform/DesktopPlatform.h"

#include <SDL.h>

#include "core/SystemAllocationsScope.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/WindowScreen.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderSystem.h"
#include "render/RenderDevice.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserPage.h"
#endif

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

namespace engine {

struct DesktopPlatform::SdlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~SdlWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        // With nothing of SDL left in use, let it go whole, D-Bus connection included, so that
        // nothing it opened outlives the window.
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
};

namespace {
// Core 3.3 or ES 3.0: the shaders are written for both.
SDL_GLContext MakeContext(SDL_Window* window, bool es) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    return SDL_GL_CreateContext(window);
}

// SDL's video drivers that show a window (or the screen) to a player, in SDL's own order:
// all it was built with but "offscreen", "dummy" and "evdev" (the dummy driver reading evdev input),
// and Wayland only where it could connect.
std::string WindowingVideoDrivers() {
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    const bool waylandReachable = (waylandDisplay && *waylandDisplay) || (runtimeDir && *runtimeDir);
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view driver = SDL_GetVideoDriver(i);
        if (driver == "offscreen" || driver == "dummy" || driver == "evdev") continue;
        if (driver == "wayland" && !waylandReachable) continue;
        if (!list.empty()) list += ", ";
        list += driver;
    }
    return list;
}
}  // namespace

std::unique_ptr<DesktopPlatform> DesktopPlatform::Create(Runtime& runtime, const WindowOptions& options,
                                                         std::string& error) {
    if (options.width <= 0 || options.height <= 0) {
        error = fmt::format("the window size {}x{} is not positive", options.width, options.height);
        return nullptr;
    }
    // Touches arrive as finger events; the mouse events SDL would add for them are left out.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    auto systemAllocations = std::make_unique<SystemAllocationsScope>();
    // Without a display SDL falls back to drivers that open no window a player sees; those are used
    // only when the player names them (SDL_VIDEODRIVER=offscreen renders with no display), and a
    // driver named in SDL_VIDEODRIVER always wins over this list.
    const std::string drivers = WindowingVideoDrivers();
    std::string hint = drivers;
    hint.erase(std::remove(hint.begin(), hint.end(), ' '), hint.end());
    SDL_SetHint(SDL_HINT_VIDEODRIVER, hint.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        error = asked && *asked
                    ? fmt::format("SDL cannot start its video: {}", SDL_GetError())
                    : fmt::format("no display: none of SDL's video drivers {} could start", drivers);
        return nullptr;
    }
    std::unique_ptr<DesktopPlatform> platform(new DesktopPlatform());
    platform->options_ = options;
    platform->window_ = std::make_unique<SdlWindow>();
    SdlWindow& w = *platform->window_;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    w.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.width, options.height, flags);
    if (!w.window) {
        error =
            fmt::format("SDL cannot open a {}x{} window: {}", options.width, options.height, SDL_GetError());
        return nullptr;
    }
    w.context = MakeContext(w.window, options.preferOpenGlEs);
    if (!w.context) w.context = MakeContext(w.window, !options.preferOpenGlEs);
    if (!w.context) {
        error = fmt::format("no OpenGL 3.3 core or OpenGL ES 3.0 context: {}", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(w.window, w.context);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

    systemAllocations.reset();  // from here on, what is allocated is the engine's own
    platform->device_ = std::make_shared<RenderDevice>(options.frameSamples);
    if (!platform->device_->ok()) {
        error = "the renderer cannot start: " + platform->device_->error();
        platform->device_.reset();
        return nullptr;
    }
    platform->UpdateDrawableSize(runtime.input());
    if (!platform->device_->ok()) {
        error = "the renderer cannot start: " + platform->device_->error();
        platform->device_.reset();
        return nullptr;
    }
    RenderSystem::Of(runtime).SetDevice(platform->device_);
#ifdef __EMSCRIPTEN__
    // Before the first scene: its preloading must already know which scenes' files are still coming.
    StartBrowserPage(runtime);
#endif
    platform->lastCounter_ = SDL_GetPerformanceCounter();
    Log::Info("Window {}x{} ({}x{} pixels), {}", platform->windowWidth_, platform->windowHeight_,
              platform->drawableWidth_, platform->drawableHeight_, platform->glVersion());
    return platform;
}

DesktopPlatform::~DesktopPlatform() {
    // The device's GL objects go while their context is still current.
    if (window_ && window_->context) SDL_GL_MakeCurrent(window_->window, window_->context);
    device_.reset();
    window_.reset();
}

std::string DesktopPlatform::glVersion() const {
    const char* v = device_ ? device_->glVersion() : nullptr;
    return v ? v : "";
}

void DesktopPlatform::UpdateDrawableSize(Input& input) {
    SDL_GetWindowSize(window_->window, &windowWidth_, &windowHeight_);
    SDL_GL_GetDrawableSize(window_->window, &drawableWidth_, &drawableHeight_);
    drawableWidth_ = std::max(drawableWidth_, 1);
    drawableHeight_ = std::max(drawableHeight_, 1);
    device_->Resize(drawableWidth_, drawableHeight_);
#ifdef __EMSCRIPTEN__
    // In a browser the page knows the screen's cut-outs (CSS safe-area insets).
    UpdateScreenFromWindow(window_->window, input, BrowserSafeAreaInsets());
#else
    UpdateScreenFromWindow(window_->window, input);
#endif
}

Vector2 DesktopPlatform::ToPixels(int windowX, int windowY) const {
    // SDL counts from the top-left in window points; the game from the bottom-left in pixels.
    const float sx = static_cast<float>(drawableWidth_) / static_cast<float>(std::max(windowWidth_, 1));
    const float sy = static_cast<float>(drawableHeight_) / static_cast<float>(std::max(windowHeight_, 1));
    return {static_cast<float>(windowX) * sx,
            static_cast<float>(drawableHeight_) - static_cast<float>(windowY) * sy};
}

bool DesktopPlatform::PumpEvents(Runtime& runtime, Input& input) {
#ifdef __EMSCRIPTEN__
    // A restored WebGL context has none of the old textures, meshes or shaders: a new device makes
    // them again as they are drawn.
    if (TakeBrowserContextRestored()) {
        device_ = std::make_shared<RenderDevice>(options_.frameSamples);
        UpdateDrawableSize(input);
        RenderSystem::Of(runtime).SetDevice(device_);
        if (!device_->ok()) Log::Error("The renderer cannot start again: {}", device_->error());
    }
#endif
    const std::int64_t frame = runtime.clock().frameCount + 1;
    bool keepGoing = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                keepGoing = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) keepGoing = false;
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat) TakeScreenshotNow(frame);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    fingerId_ >= 0)
                    break;
                mouseHeld_ = true;
                input.Queue({PointerEvent::Type::Down, ToPixels(e.button.x, e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || fingerId_ >= 0) break;
                input.Queue({PointerEvent::Type::Move, ToPixels(e.motion.x, e.motion.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseHeld_)
                    break;
                mouseHeld_ = false;
                input.Queue({PointerEvent::Type::Up, ToPixels(e.button.x, e.button.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // The first finger down is the pointer until it lifts; others are ignored.
                const Vector2 at(e.tfinger.x * static_cast<float>(drawableWidth_),
                                 (1.0f - e.tfinger.y) * static_cast<float>(drawableHeight_));
                const long long id = static_cast<long long>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN && fingerId_ < 0 && !mouseHeld_) {
                    fingerId_ = id;
                    input.Queue({PointerEvent::Type::Down, at});
                } else if (id == fingerId_ && e.type == SDL_FINGERMOTION) {
                    input.Queue({PointerEvent::Type::Move, at});
                } else if (id == fingerId_ && e.type == SDL_FINGERUP) {
                    fingerId_ = -1;
                    input.Queue({PointerEvent::Type::Up, at});
                }
                break;
            }
            default:
                break;
        }
    }
    if (const auto* scripted = script_.EventsFor(frame)) {
        for (const PointerEvent& p : *scripted) input.Queue(p);
    }
    UpdateDrawableSize(input);
    return keepGoing;
}

float DesktopPlatform::NextDeltaTime() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double seconds =
        static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    if (options_.fixedDeltaTime > 0) return options_.fixedDeltaTime;
    // A stall (a dragged window, a debugger) must not become one giant step.
    return static_cast<float>(std::clamp(seconds, 0.0, 0.1));
}

void DesktopPlatform::Present() {
    device_->BlitToWindow();
    SDL_GL_SwapWindow(window_->window);
}

bool DesktopPlatform::ReadFrame(Texture& out) const {
    return device_->ReadFrame(out);
}

bool DesktopPlatform::SaveScreenshot(const std::string& path) {
    Texture frame;
    if (!ReadFrame(frame)) {
        Log::Error("No screenshot written to {}: nothing has been rendered yet", path);
        return false;
    }
    std::string why;
    if (!WritePng(frame, path, &why)) {
        Log::Error("No screenshot written to {}: {}", path, why);
        return false;
    }
    Log::Info("Screenshot written to {} ({}x{})", path, frame.width, frame.height);
    return true;
}

void DesktopPlatform::TakeScreenshotNow(std::int64_t frame) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string folder = options_.screenshotDirectory.empty() ? "." : options_.screenshotDirectory;
    if (folder.back() != '/') folder += '/';
    SaveScreenshot(fmt::format("{}lather-{}-{}.png", folder, stamp, frame));
}

}  // namespace engine

#include "engine/platform/GameLoop.h"

#include <chrono>

#include "engine/core/FrameTimes.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/web/BrowserPage.h"
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {

// A browser draws a page only between calls into it: each frame is one call from the page's
// animation timer, and the loop's state outlives main().
struct BrowserLoop {
    Runtime* runtime = nullptr;
    Platform* platform = nullptr;
    LoopOptions options;
    std::int64_t frames = 0;
    FrameTimes work;
};

void Stop(BrowserLoop& loop) {
    emscripten_cancel_main_loop();
    if (!loop.options.screenshotPath.empty()) loop.platform->SaveScreenshot(loop.options.screenshotPath);
    Log::Debug("Frame work over {}", loop.work.Summary());
}

BrowserLoop loop;

void BrowserFrame(void* state) {
    BrowserLoop& loop = *static_cast<BrowserLoop*>(state);
    if (loop.options.maxFrames >= 0 && loop.frames >= loop.options.maxFrames) return Stop(loop);
    if (!loop.platform->PumpEvents(*loop.runtime, loop.runtime->input())) return Stop(loop);
    const float deltaTime = loop.platform->NextDeltaTime();
    const auto start = std::chrono::steady_clock::now();
    loop.runtime->Frame(deltaTime);
    loop.work.Add(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    loop.platform->Present();
    BrowserFrameShown();
    ++loop.frames;
}

}  // namespace

int RunGameLoop(Runtime& runtime, Platform& platform, const LoopOptions& options) {
    loop.runtime = &runtime;
    loop.platform = &platform;
    loop.options = options;
    // Never returns: main()'s objects stay alive while the page runs the frames.
    emscripten_set_main_loop_arg(BrowserFrame, &loop, 0, 1);
    return 0;
}
}  // namespace engine

// The page asks for it (Module.latherFrameReport()) and logs it as the tab goes: the browser's frames
// measured as the desktop's are.
extern "C" EMSCRIPTEN_KEEPALIVE void lather_frame_report() {
    engine::Log::Info("Frame work over {}", engine::loop.work.Summary());
}

namespace engine {
#else
int RunGameLoop(Runtime& runtime, Platform& platform, const LoopOptions& options) {
    std::int64_t frames = 0;
    // The game's own work each frame, without the wait for the screen.
    FrameTimes work;
    while (options.maxFrames < 0 || frames < options.maxFrames) {
        if (!platform.PumpEvents(runtime, runtime.input())) break;
        const float deltaTime = platform.NextDeltaTime();
        const auto start = std::chrono::steady_clock::now();
        runtime.Frame(deltaTime);
        work.Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        platform.Present();
        ++frames;
    }
    if (!options.screenshotPath.empty()) platform.SaveScreenshot(options.screenshotPath);
    Log::Debug("Frame work over {}", work.Summary());
    return 0;
}
#endif

}  // namespace engine

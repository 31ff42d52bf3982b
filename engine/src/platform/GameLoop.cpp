#include "engine/platform/GameLoop.h"

#include <chrono>

#include "engine/core/FrameTimes.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/StopSignals.h"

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
    bool sceneFailed = false;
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
    if (!loop.sceneFailed && !loop.runtime->FailedSceneLoad().empty()) {
        loop.sceneFailed = true;
        Log::Error("The game cannot go on: the scene '{}' failed to load", loop.runtime->FailedSceneLoad());
        if (loop.options.showSceneFailure) loop.options.showSceneFailure(loop.runtime->FailedSceneLoad());
    }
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
    bool sceneFailed = false;
    while ((options.maxFrames < 0 || frames < options.maxFrames) && !StopSignal()) {
        if (!platform.PumpEvents(runtime, runtime.input())) break;
        const float deltaTime = platform.NextDeltaTime();
        const auto start = std::chrono::steady_clock::now();
        runtime.Frame(deltaTime);
        work.Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!sceneFailed && !runtime.FailedSceneLoad().empty()) {
            sceneFailed = true;
            Log::Error("The game cannot go on: the scene '{}' failed to load", runtime.FailedSceneLoad());
            if (!options.showSceneFailure) break;
            options.showSceneFailure(runtime.FailedSceneLoad());
        }
        platform.Present();
        ++frames;
    }
    if (!options.screenshotPath.empty()) platform.SaveScreenshot(options.screenshotPath);
    Log::Debug("Frame work over {}", work.Summary());
    if (const int signal = StopSignal()) {
        Log::Info("Stopped by signal {} after {} frames", signal, frames);
        return 128 + signal;
    }
    return sceneFailed ? kSceneFailedExitCode : 0;
}
#endif

}  // namespace engine

#include "engine/platform/GameLoop.h"

#include "engine/core/FrameTimes.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"

#include <chrono>

namespace engine {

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

}  // namespace engine

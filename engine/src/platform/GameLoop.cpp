#include "engine/platform/GameLoop.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"

namespace engine {

int RunGameLoop(Runtime& runtime, Platform& platform, const LoopOptions& options) {
    std::int64_t frames = 0;
    while (options.maxFrames < 0 || frames < options.maxFrames) {
        if (!platform.PumpEvents(runtime, runtime.input())) break;
        runtime.Frame(platform.NextDeltaTime());
        platform.Present();
        ++frames;
    }
    if (!options.screenshotPath.empty()) platform.SaveScreenshot(options.screenshotPath);
    return 0;
}

}  // namespace engine

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/GameLoop.h"
#include "engine/platform/HeadlessPlatform.h"

namespace engine {
namespace {

// The game says at exit how long its frames took, for whoever runs it with --log-level debug.
TEST(GameLoop, ReportsItsFrameWorkAtExit) {
    Runtime runtime;
    HeadlessPlatform platform;
    LogCapture log;
    LoopOptions options;
    options.maxFrames = 5;
    EXPECT_EQ(RunGameLoop(runtime, platform, options), 0);
    EXPECT_EQ(log.Count(LogLevel::Debug, "Frame work over 5 frames: p50 "), 1);
}

}  // namespace
}  // namespace engine

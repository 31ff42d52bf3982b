#include "engine/core/FrameTimes.h"

#include "engine/platform/GameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/HeadlessPlatform.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A hundred frames from 0.01 ms to 1 ms, one of them a 500 ms spike in place of 0.64 ms.
TEST(FrameTimes, QuantilesByNearestRank) {
    FrameTimes times;
    EXPECT_EQ(times.Quantile(0.5), 0);
    EXPECT_EQ(times.WorstFrame(), 0);
    for (int i = 1; i <= 100; ++i) times.Add(i == 37 ? 500.0 : static_cast<double>(101 - i) / 100.0);
    EXPECT_EQ(times.count(), 100u);
    EXPECT_DOUBLE_EQ(times.Worst(), 500.0);
    EXPECT_EQ(times.WorstFrame(), 37);
    EXPECT_DOUBLE_EQ(times.Quantile(0.5), 0.5);  // the 50th of the 100 sorted
    EXPECT_DOUBLE_EQ(times.Quantile(0.99), 1.0);  // the 99th: the slowest but the spike
    EXPECT_DOUBLE_EQ(times.Quantile(1.0), 500.0);
    EXPECT_EQ(times.Summary(), "100 frames: p50 0.500 ms, p99 1.000 ms, worst 500.000 ms (frame 37)");
}

// The game says at exit how long its frames took, for whoever runs it with --log-level debug.
TEST(FrameTimes, TheGameLoopReportsItsFramesAtExit) {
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

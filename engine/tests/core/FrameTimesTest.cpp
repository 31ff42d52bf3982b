#include "engine/core/FrameTimes.h"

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

}  // namespace
}  // namespace engine

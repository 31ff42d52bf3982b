#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "engine/core/FrameTimes.h"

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
    EXPECT_DOUBLE_EQ(times.Quantile(0.5), 0.5);   // the 50th of the 100 sorted
    EXPECT_DOUBLE_EQ(times.Quantile(0.99), 1.0);  // the 99th: the slowest but the spike
    EXPECT_DOUBLE_EQ(times.Quantile(1.0), 500.0);
    EXPECT_EQ(times.Summary(), "100 frames: p50 0.500 ms, p99 1.000 ms, worst 500.000 ms (frame 37)");
}

double ExactQuantile(std::vector<double> times, double q) {
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(times.size())));
    const std::size_t at = std::clamp<std::size_t>(rank, 1, times.size()) - 1;
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(at), times.end());
    return times[at];
}

// Frame times as a long run spreads them: the histogram's quantiles stay within a bucket of the exact
// ones, at 0.25 µs below 2 ms, and the worst frame is exact.
TEST(FrameTimes, QuantilesOfALongRunStayWithinABucketOfTheExactOnes) {
    std::mt19937 random(29);
    struct Spread {
        const char* name;
        std::function<double()> next;
    };
    std::lognormal_distribution<double> heavyTail(std::log(0.8), 0.9);
    std::uniform_real_distribution<double> even(0.002, 6.0);
    const Spread spreads[] = {
        {"menu frames near 30 µs", [&] { return 0.03 + 0.001 * static_cast<double>(random() % 7); }},
        {"cutting frames with a heavy tail", [&] { return heavyTail(random); }},
        {"anything up to 6 ms", [&] { return even(random); }},
    };
    for (const Spread& spread : spreads) {
        SCOPED_TRACE(spread.name);
        FrameTimes times;
        std::vector<double> all;
        for (int i = 0; i < 300000; ++i) {
            all.push_back(spread.next());
            times.Add(all.back());
        }
        for (const double q : {0.5, 0.9, 0.99, 0.999}) {
            const double exact = ExactQuantile(all, q);
            EXPECT_NEAR(times.Quantile(q), exact, FrameTimes::Resolution(exact)) << "q " << q;
        }
        EXPECT_LE(FrameTimes::Resolution(ExactQuantile(all, 0.99)), 0.003);
        EXPECT_EQ(times.Worst(), *std::max_element(all.begin(), all.end()));
        EXPECT_EQ(times.WorstFrame(), std::max_element(all.begin(), all.end()) - all.begin() + 1);
    }
}

// The game loop's report of several runs put together numbers frames from the first run's first.
TEST(FrameTimes, AppendKeepsTheWorstFrameAndItsNumber) {
    FrameTimes first, second;
    for (int i = 0; i < 10; ++i) first.Add(i == 3 ? 2.0 : 0.5);
    for (int i = 0; i < 5; ++i) second.Add(i == 4 ? 9.0 : 0.25);
    first.Append(second);
    EXPECT_EQ(first.count(), 15u);
    EXPECT_EQ(first.Worst(), 9.0);
    EXPECT_EQ(first.WorstFrame(), 15);
    EXPECT_DOUBLE_EQ(first.Quantile(0.5), 0.5);
    EXPECT_DOUBLE_EQ(first.Quantile(0.2), 0.25);
}

// Frames slower than the histogram reaches still count, and the worst is still exact.
TEST(FrameTimes, FramesBeyondTheLastBucketAreCounted) {
    FrameTimes times;
    times.Add(1e12);
    times.Add(0.1);
    EXPECT_EQ(times.count(), 2u);
    EXPECT_EQ(times.Worst(), 1e12);
    EXPECT_EQ(times.Quantile(1.0), 1e12);
    EXPECT_DOUBLE_EQ(times.Quantile(0.5), 0.1);
}

}  // namespace
}  // namespace engine

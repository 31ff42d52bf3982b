#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The work of each frame, in milliseconds, and how it is spread. The times are counted in a
// log-linear histogram of fixed size (HdrHistogram's layout), so a game left running for days uses no
// more memory than one run for a minute: buckets of 0.25 µs up to 2 ms, then 4096 buckets per doubling
// (a 0.025 % step). Each bucket keeps the sum of its times, so a quantile is the mean of the bucket it
// falls in: exact where the bucket's frames took the same time, never off by more than a bucket's width.
class FrameTimes {
public:
    void Add(double milliseconds);
    void Append(const FrameTimes& other);
    std::size_t count() const { return static_cast<std::size_t>(count_); }

    // The q-quantile by nearest rank (0.5: the median, 0.99: all but the slowest hundredth); 0 without
    // frames.
    double Quantile(double q) const;
    // The slowest frame's time, exactly.
    double Worst() const { return worst_; }
    // The 1-based number of the slowest frame; 0 without frames.
    std::int64_t WorstFrame() const { return worstFrame_; }
    // "1200 frames: p50 0.021 ms, p99 0.85 ms, worst 3.2 ms (frame 17)".
    std::string Summary() const;

    // The width of the bucket that holds `milliseconds`: how far a quantile near it may be off.
    static double Resolution(double milliseconds);

private:
    struct Bucket {
        std::uint64_t count = 0;
        double sum = 0;
    };
    static std::size_t BucketOf(double milliseconds);

    std::vector<Bucket> buckets_;  // sized at the first frame
    std::uint64_t count_ = 0;
    double worst_ = 0;
    std::int64_t worstFrame_ = 0;
};

}  // namespace engine

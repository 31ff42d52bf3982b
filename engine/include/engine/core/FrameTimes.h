#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The work of each frame, in milliseconds, and how it is spread.
class FrameTimes {
public:
    void Add(double milliseconds);
    void Append(const FrameTimes& other);
    std::size_t count() const { return frames_.size(); }
    const std::vector<double>& frames() const { return frames_; }

    // The q-quantile by nearest rank (0.5: the median, 0.99: all but the slowest hundredth); 0 without
    // frames.
    double Quantile(double q) const;
    double Worst() const;
    // The 1-based number of the slowest frame; 0 without frames.
    std::int64_t WorstFrame() const;
    // "1200 frames: p50 0.021 ms, p99 0.85 ms, worst 3.2 ms (frame 17)".
    std::string Summary() const;

private:
    std::vector<double> frames_;
};

}  // namespace engine

/*
 * Collects frame durations in arrival order and derives quantiles and the worst frame from them on
 * demand.
 */
#include "engine/core/FrameTimes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {

void FrameTimes::Add(double milliseconds) {
    frames_.push_back(milliseconds);
}

void FrameTimes::Append(const FrameTimes& other) {
    frames_.insert(frames_.end(), other.frames_.begin(), other.frames_.end());
}

double FrameTimes::Quantile(double q) const {
    if (frames_.empty()) return 0;
    // Works on a copy, because nth_element reorders its input and WorstFrame needs the arrival
    // order.
    std::vector<double> sorted = frames_;
    const double rank = std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(sorted.size()));
    // Nearest rank, turned into an index: 10 frames at q 0.5 give rank 5 and index 4; q 0 gives
    // rank 0, raised to 1.
    const std::size_t at = std::clamp<std::size_t>(static_cast<std::size_t>(rank), 1, sorted.size()) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
    return sorted[at];
}

double FrameTimes::Worst() const {
    return frames_.empty() ? 0 : *std::max_element(frames_.begin(), frames_.end());
}

std::int64_t FrameTimes::WorstFrame() const {
    if (frames_.empty()) return 0;
    // Counts from 1, so 0 can mean no frames; of equal maxima the earliest wins.
    return std::max_element(frames_.begin(), frames_.end()) - frames_.begin() + 1;
}

std::string FrameTimes::Summary() const {
    return fmt::format("{} frames: p50 {:.3f} ms, p99 {:.3f} ms, worst {:.3f} ms (frame {})", count(),
                       Quantile(0.5), Quantile(0.99), Worst(), WorstFrame());
}

}  // namespace engine
